# The Windows edition: REDAR.EXE on the real Win32 API (ANSI forms), built
# with mingw-w64 and no Qt. Included by the top-level CMakeLists.txt when the
# toolchain is cmake/mingw-w64.cmake; test programs run under Wine.
add_compile_options(-Wall -Wextra)
add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601)

include(cmake/core.cmake)

include(CTest)
if(BUILD_TESTING)
  # Every test runs in one Wine prefix inside the build folder, made once by
  # the wine_prefix fixture.
  set(REDAR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(REDAR_WINE_ENV
    "WINEPREFIX=${REDAR_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
  add_test(NAME wine_prefix COMMAND wineboot -i)
  set_tests_properties(wine_prefix PROPERTIES
    ENVIRONMENT "${REDAR_WINE_ENV}" FIXTURES_SETUP wine_prefix TIMEOUT 300)
  add_subdirectory(tests/core)
endif()
