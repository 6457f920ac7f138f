# The Windows edition: REDAR.EXE on the real Win32 API (ANSI forms), built
# with mingw-w64 and no Qt. Included by the top-level CMakeLists.txt when the
# toolchain is cmake/mingw-w64.cmake; test programs run under Wine.
add_compile_options(-Wall -Wextra)
add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601)

include(cmake/core.cmake)

# The dialog layer: the real Win32 calls, and dialogs made from the same
# template text as on Linux.
file(GLOB REDAR_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/platform/win32/*.cpp)
add_library(redar_platform STATIC ${REDAR_PLATFORM_SOURCES})
target_include_directories(redar_platform PUBLIC src resources)
# (comdlg32, the File Open chooser's, and shell32, for games dropped or
# given on the command line, are loaded when first used.)
target_link_libraries(redar_platform PUBLIC redar_core comctl32)

# The dialogs and the program's start-up, the same sources as on Linux.
file(GLOB REDAR_GUI_SOURCES CONFIGURE_DEPENDS
  src/shell/*.cpp src/editor/*.cpp src/viewer/*.cpp)
add_library(redar_gui STATIC ${REDAR_GUI_SOURCES})
target_link_libraries(redar_gui PUBLIC redar_platform)

# Resources: the icon, the version, the manifest and the templates.
enable_language(RC)
set(REDAR_RES ${PROJECT_SOURCE_DIR}/resources)
set(REDAR_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(REDAR_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
set(REDAR_MANIFEST ${CMAKE_BINARY_DIR}/redar.manifest)
configure_file(resources/redar.manifest ${REDAR_MANIFEST} @ONLY)
file(GLOB REDAR_DIALOGS CONFIGURE_DEPENDS resources/*.dlg)
set(REDAR_TEMPLATES "")
foreach(dlg ${REDAR_DIALOGS})
  get_filename_component(name ${dlg} NAME_WE)
  string(TOUPPER ${name} name)
  string(APPEND REDAR_TEMPLATES "${name} RCDATA \"${dlg}\"\n")
endforeach()
configure_file(resources/redar.rc.in ${CMAKE_BINARY_DIR}/redar.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/redar.rc PROPERTIES
  OBJECT_DEPENDS "${REDAR_DIALOGS};${REDAR_RES}/icon.ico;${REDAR_MANIFEST}")

# The tools the build runs, built for this machine (tools/host).
include(ExternalProject)
set(REDAR_HOST_TOOLS ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/host
  BINARY_DIR ${REDAR_HOST_TOOLS}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${REDAR_HOST_TOOLS}/check-templates ${REDAR_HOST_TOOLS}/dlg2rc)
include(cmake/templates.cmake)
redar_check_templates(${REDAR_HOST_TOOLS}/check-templates host_tools redar_gui)
set(REDAR_DLG2RC ${REDAR_HOST_TOOLS}/dlg2rc)

add_executable(redar WIN32 src/platform/entry/win32.cpp ${CMAKE_BINARY_DIR}/redar.rc)
set_target_properties(redar PROPERTIES OUTPUT_NAME "REDAR" SUFFIX ".EXE")
target_link_libraries(redar PRIVATE redar_gui)

include(CTest)
if(BUILD_TESTING)
  # Every test runs in one Wine prefix inside the build folder, made once by
  # the wine_prefix fixture.
  set(REDAR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  # Wine takes the ANSI code page from the locale: C.UTF-8 gives the Western
  # one (1252), which the tests of accented paths are written for.
  set(REDAR_WINE_ENV
    "WINEPREFIX=${REDAR_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;LANG=C.UTF-8;LC_ALL=C.UTF-8")
  # (Its output goes nowhere: the processes Wine starts in the background
  # keep their standard handles, and CTest would wait for them to end.)
  # Wine's windows are left unmanaged: Xvfb has no window manager, and a
  # managed window waits for one on every close.
  add_test(NAME wine_prefix COMMAND sh -c "wineboot -i >/dev/null 2>&1 </dev/null && wine reg add 'HKCU\\Software\\Wine\\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null")
  set_tests_properties(wine_prefix PROPERTIES
    ENVIRONMENT "${REDAR_WINE_ENV}" FIXTURES_SETUP wine_prefix TIMEOUT 300)
  add_subdirectory(tests/core)
  # REDAR.EXE imports nothing but DLLs that come with Windows.
  add_test(NAME redar_imports COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:redar> -DOBJDUMP=${CMAKE_OBJDUMP}
    -P ${PROJECT_SOURCE_DIR}/tests/windows/check_imports.cmake)
  # Wine's own start of a dialog program, for bench/startup_wine.sh.
  add_executable(bare_dialog WIN32 bench/bare_dialog_win.cpp)
  # The main dialog as a plain Win32 program, its template compiled as a
  # DIALOGEX resource, for bench/startup_wine.sh: dlg2rc, one of the host
  # tools, writes the resource script from the template.
  set(REDAR_PLAIN_RC ${CMAKE_BINARY_DIR}/plain_dialog_win.rc)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tarvok2_dialogex.rc
    COMMAND ${REDAR_DLG2RC} ${REDAR_RES}/Tarvok2.dlg ${CMAKE_BINARY_DIR}/tarvok2_dialogex.rc
    DEPENDS host_tools ${REDAR_DLG2RC} ${REDAR_RES}/Tarvok2.dlg
    COMMENT "DIALOGEX resource from resources/Tarvok2.dlg")
  file(CONFIGURE OUTPUT ${REDAR_PLAIN_RC} CONTENT
    "#include \"${CMAKE_BINARY_DIR}/tarvok2_dialogex.rc\"\n1 24 \"${REDAR_MANIFEST}\"\n")
  set_source_files_properties(${REDAR_PLAIN_RC} PROPERTIES
    OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/tarvok2_dialogex.rc;${REDAR_MANIFEST}")
  add_executable(plain_dialog_win WIN32 bench/plain_dialog_win.cpp ${REDAR_PLAIN_RC}
    ${CMAKE_BINARY_DIR}/tarvok2_dialogex.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/tarvok2_dialogex.rc PROPERTIES HEADER_FILE_ONLY ON)
  target_link_libraries(plain_dialog_win PRIVATE comctl32)
  target_include_directories(plain_dialog_win PRIVATE ${PROJECT_SOURCE_DIR}/resources)
  # The class-switch timer for bench/classswitch.sh.
  add_executable(classswitch_win bench/classswitch_win.cpp)
  target_link_libraries(classswitch_win PRIVATE user32)
  target_include_directories(classswitch_win PRIVATE ${PROJECT_SOURCE_DIR}/resources)
  # The program as a whole, driven through Win32 messages.
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/wine/CMakeLists.txt)
    add_subdirectory(tests/wine)
  endif()
endif()
