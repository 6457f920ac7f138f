# The game files, settings and limits: plain C++, no window system, built
# the same way for both editions. Also the generator of synthetic test files
# (a library for tests and the redar-gen command).
file(GLOB REDAR_CORE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/files/*.cpp
  ${PROJECT_SOURCE_DIR}/src/settings/*.cpp
  ${PROJECT_SOURCE_DIR}/src/editor/limits*.cpp)
if(WIN32)
  list(FILTER REDAR_CORE_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
else()
  list(FILTER REDAR_CORE_SOURCES EXCLUDE REGEX "_win\\.cpp$")
  list(APPEND REDAR_CORE_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/module.cpp)
endif()
add_library(redar_core STATIC ${REDAR_CORE_SOURCES})
target_include_directories(redar_core PUBLIC ${PROJECT_SOURCE_DIR}/src)

file(GLOB REDAR_GEN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/generator/*.cpp)
list(FILTER REDAR_GEN_SOURCES EXCLUDE REGEX "/generator/main\\.cpp$")
add_library(redar_gen STATIC ${REDAR_GEN_SOURCES})
target_include_directories(redar_gen PUBLIC ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(redar_gen PUBLIC redar_core)
add_executable(redar-gen ${PROJECT_SOURCE_DIR}/tools/generator/main.cpp)
target_link_libraries(redar-gen PRIVATE redar_gen)
set_target_properties(redar-gen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
