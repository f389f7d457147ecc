# Shared helpers for the project's targets.

# vcm_library(NAME <target> DIR <folder> [LIBS ...])
# Every .cpp/.h/.qrc in the folder and in its ui/ subfolder belongs to the library, so adding a
# file never needs an edit here. Other subfolders are libraries of their own.
function(vcm_library)
  cmake_parse_arguments(ARG "" "NAME;DIR" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc ${ARG_DIR}/*.js
       ${ARG_DIR}/ui/*.cpp ${ARG_DIR}/ui/*.h ${ARG_DIR}/ui/*.qrc)
  list(FILTER _src INCLUDE REGEX ".*\\.(cpp|h|qrc)$")
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX ".*\\.cpp$")
  if(_cpp)
    add_library(${ARG_NAME} STATIC ${_src})
    target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS})
    target_compile_options(${ARG_NAME} PRIVATE -Wall -Wextra)
  else()
    # Nothing built here yet.
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# vcm_test(NAME <name> SOURCES ... LIBS ... [XCB])
# One Qt Test program, run offscreen by CTest. With XCB it runs a second time as <name>_xcb on a
# real X server of its own (scripts/xvfb-test.sh), for what only a real display shows: focus,
# popups, the web engine's input path.
function(vcm_test)
  cmake_parse_arguments(ARG "XCB" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(_env "QTWEBENGINE_DISABLE_SANDBOX=1;VCM_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${_env}")
  if(ARG_XCB)
    add_test(NAME ${ARG_NAME}_xcb
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/xvfb-test.sh $<TARGET_FILE:${ARG_NAME}>)
    set_tests_properties(${ARG_NAME}_xcb PROPERTIES
      TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "VCM_TEST_PLATFORM=xcb;${_env}")
  endif()
endfunction()
