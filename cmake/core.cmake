# The program's text: its code page (cp1252), below both the game files and
# the dialog layer, which take it from here.
file(GLOB REDAR_TEXT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/text/*.cpp)
add_library(redar_text STATIC ${REDAR_TEXT_SOURCES})
target_include_directories(redar_text PUBLIC ${PROJECT_SOURCE_DIR}/src)

# The game files, settings and field limits: plain C++, no window system and
# no system calls, the same for both editions.
file(GLOB REDAR_GAME_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/files/*.cpp
  ${PROJECT_SOURCE_DIR}/src/settings/*.cpp
  ${PROJECT_SOURCE_DIR}/src/editor/limits/*.cpp)
add_library(redar_game STATIC ${REDAR_GAME_SOURCES})
target_include_directories(redar_game PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(redar_game PUBLIC redar_text)

# The system under them, a folder for each edition: the file helpers
# (src/files/) and where the program and the player's settings folder are
# (src/system/, below the file helpers and both window layers).
if(WIN32)
  set(REDAR_SYSTEM_DIR win32)
else()
  set(REDAR_SYSTEM_DIR posix)
endif()
file(GLOB REDAR_SYSTEM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/files/${REDAR_SYSTEM_DIR}/*.cpp
  ${PROJECT_SOURCE_DIR}/src/system/${REDAR_SYSTEM_DIR}/*.cpp)
add_library(redar_system STATIC ${REDAR_SYSTEM_SOURCES})
target_include_directories(redar_system PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(redar_system PUBLIC redar_text)

# The two together, as the program has them, linked as one group so that
# either may call the other (the game files open files through the helpers).
add_library(redar_core INTERFACE)
target_link_libraries(redar_core INTERFACE "$<LINK_GROUP:RESCAN,redar_game,redar_system>")

# The generator of synthetic test files (a library for tests, and the
# redar-gen command). It needs nothing of the program, and links none of it:
# the fuzz harnesses that use it link their own file helpers.
add_library(redar_gen STATIC ${PROJECT_SOURCE_DIR}/tools/generator/generator.cpp)
target_include_directories(redar_gen PUBLIC ${PROJECT_SOURCE_DIR}/tools)
add_executable(redar-gen ${PROJECT_SOURCE_DIR}/tools/generator/main.cpp)
target_link_libraries(redar-gen PRIVATE redar_gen)
set_target_properties(redar-gen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
