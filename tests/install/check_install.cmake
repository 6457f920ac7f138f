# Installs the built editor into a fresh folder (with a space in its path, as
# players' folders have), checks the program folder and its desktop entry,
# then packs it with cpack, unpacks the archive elsewhere and lets the
# archive's desktop-entry.sh write the entry for the unpacked folder.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -P check_install.cmake

function(fail what)
  message(FATAL_ERROR "install check: ${what}")
endfunction()

function(check_entry file folder)
  file(READ "${file}" entry)
  foreach(line
      "[Desktop Entry]"
      "Type=Application"
      "Name=Tvk Edit"
      "Exec=\"${folder}/REDAR.EXE\" %f"
      "Path=${folder}"
      "Icon=${folder}/redar.xpm"
      "MimeType=application/x-tvkedit-saved-game;")
    string(FIND "${entry}" "${line}\n" at)
    if(at EQUAL -1)
      fail("${file} lacks the line '${line}':\n${entry}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/Tvk Edit folder")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}")
endif()

foreach(f REDAR.EXE redar.xpm redar.desktop desktop-entry.sh)
  if(NOT EXISTS "${prefix}/${f}")
    fail("${f} is missing from the installed folder")
  endif()
endforeach()
file(READ "${prefix}/redar.xpm" icon LIMIT 200)
if(NOT icon MATCHES "^/\\* XPM \\*/" OR NOT icon MATCHES "\"32 32 [0-9]+ 1\"")
  fail("redar.xpm is not the 32 by 32 icon:\n${icon}")
endif()
string(REGEX MATCH "\"32 32 ([0-9]+) 1\"" _ "${icon}")
if(CMAKE_MATCH_1 GREATER 16)
  fail("the icon has ${CMAKE_MATCH_1} colours, more than 16")
endif()
check_entry("${prefix}/redar.desktop" "${prefix}")
file(GLOB leftovers "${prefix}/*")
list(LENGTH leftovers n)
if(NOT n EQUAL 4)
  fail("the installed folder holds more than the program: ${leftovers}")
endif()

# The archive: the same folder, without an entry (it cannot know where it
# will be unpacked); desktop-entry.sh writes it for the unpacked place.
execute_process(COMMAND cpack -G TGZ -B "${WORK}/pack"
                WORKING_DIRECTORY "${BUILD}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("cpack failed (${rc}):\n${out}")
endif()
file(GLOB archives "${WORK}/pack/*.tar.gz")
list(LENGTH archives n)
if(NOT n EQUAL 1)
  fail("cpack made ${n} archives: ${archives}")
endif()
file(MAKE_DIRECTORY "${WORK}/unpacked")
file(ARCHIVE_EXTRACT INPUT "${archives}" DESTINATION "${WORK}/unpacked")
file(GLOB top LIST_DIRECTORIES true "${WORK}/unpacked/*")
list(LENGTH top n)
if(NOT n EQUAL 1)
  fail("the archive does not hold one folder: ${top}")
endif()
foreach(f REDAR.EXE redar.xpm desktop-entry.sh)
  if(NOT EXISTS "${top}/${f}")
    fail("${f} is missing from the archive")
  endif()
endforeach()
if(EXISTS "${top}/redar.desktop")
  fail("the archive carries a desktop entry for the packing folder")
endif()
execute_process(COMMAND sh "${top}/desktop-entry.sh"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("desktop-entry.sh failed (${rc}):\n${out}")
endif()
check_entry("${top}/redar.desktop" "${top}")

# --menu puts the entry into the menu and makes the saved games' names a
# file type of their own, which the entry opens.
set(data "${WORK}/data")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${data}" sh "${top}/desktop-entry.sh" --menu
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("desktop-entry.sh --menu failed (${rc}):\n${out}")
endif()
check_entry("${data}/applications/redar.desktop" "${top}")
file(READ "${data}/mime/packages/redar.xml" type)
if(NOT type MATCHES "<mime-type type=\"application/x-tvkedit-saved-game\">" OR
   NOT type MATCHES "<glob pattern=\"\\*\\.sv\\?\"/>")
  fail("the saved games' file type is not registered for *.sv?:\n${type}")
endif()
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  # The desktop's database then knows the type by those names.
  file(READ "${data}/mime/globs2" globs)
  if(NOT globs MATCHES "application/x-tvkedit-saved-game:\\*\\.sv\\?")
    fail("update-mime-database did not take the type:\n${globs}")
  endif()
endif()

# Both ways of writing the entry give the same entry, but for the folder.
file(READ "${prefix}/redar.desktop" a)
file(READ "${top}/redar.desktop" b)
string(REPLACE "${prefix}" "FOLDER" a "${a}")
string(REPLACE "${top}" "FOLDER" b "${b}")
if(NOT a STREQUAL b)
  fail("the installed and the unpacked entries differ:\n${a}\n---\n${b}")
endif()
file(REMOVE_RECURSE "${WORK}")
