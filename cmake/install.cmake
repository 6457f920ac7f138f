# The installed program is one portable folder: REDAR.EXE, its icon and a
# desktop entry that starts it in that folder. The editor writes its settings
# file beside REDAR.EXE and reads it from the folder it was started in, so the
# folder must be the player's own, writable, and the working directory.
#
#   cmake --install BUILD --prefix DIR    lays the folder out in DIR
#   cpack (in BUILD)                      packs the same folder as a .tar.gz

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/TvkEdit" CACHE PATH "Folder the editor is installed into" FORCE)
endif()

install(TARGETS redar RUNTIME DESTINATION .)
install(FILES resources/icon.xpm DESTINATION . RENAME redar.xpm)
install(PROGRAMS tools/desktop-entry.sh DESTINATION .)

# The desktop entry must name the folder the program lands in, so it is
# written at install time, for the prefix given then. An archive can be
# unpacked anywhere: it carries no entry, and desktop-entry.sh in the
# unpacked folder writes one for wherever it lies.
install(CODE [[
  if(NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
    set(folder "${CMAKE_INSTALL_PREFIX}")
    # Exec= takes the path in double quotes, with " ` $ \ escaped and % doubled;
    # the entry's own string escaping then doubles every backslash.
    string(REPLACE "\\" "\\\\" exec "${folder}/REDAR.EXE")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    set(entry "[Desktop Entry]
Type=Application
Version=1.0
Name=Tvk Edit
Comment=Edit the units and prestige of a saved game
Exec=\"${exec}\" %f
Path=${folder}
Icon=${folder}/redar.xpm
Terminal=false
Categories=Game;StrategyGame;
MimeType=application/x-tvkedit-saved-game;
")
    file(WRITE "$ENV{DESTDIR}${folder}/redar.desktop" "${entry}")
    message(STATUS "Installing: $ENV{DESTDIR}${folder}/redar.desktop")
  endif()
]])

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME TvkEdit)
set(CPACK_PACKAGE_VENDOR "Tvk Edit")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Saved-game editor")
set(CPACK_PACKAGE_FILE_NAME "TvkEdit-${PROJECT_VERSION}-Linux")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

if(BUILD_TESTING)
  add_test(NAME install_folder
           COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
                   -DWORK=${CMAKE_BINARY_DIR}/install-test
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_install.cmake)
  set_tests_properties(install_folder PROPERTIES TIMEOUT 120)
endif()
