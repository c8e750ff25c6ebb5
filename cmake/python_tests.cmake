# The system's Python, whatever the toolchain searches.
find_program(QBD_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# qbd_add_python_tests(PREFIX name LABEL label TIMEOUT seconds
#                      RUNNER command... SOURCES file... [BASES file...] [IMPORT])
# Registers each test of the unittest files SOURCES as a CTest test of its
# own, PREFIX.Class.test_method, run as RUNNER Class.test_method; BASES hold
# classes the tests inherit from. The tests are read from the sources
# (tests/support/list_tests.py), or with IMPORT found by unittest's loader in
# the one source imported, and a change to them or BASES configures again.
function(qbd_add_python_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "IMPORT" "PREFIX;LABEL;TIMEOUT" "RUNNER;SOURCES;BASES")
  set(how ${arg_SOURCES})
  if(arg_IMPORT)
    set(how --import ${arg_SOURCES})
  elseif(arg_BASES)
    list(APPEND how --bases ${arg_BASES})
  endif()
  execute_process(COMMAND ${QBD_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/support/list_tests.py ${how}
                  OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_SOURCES} ${arg_BASES})
  string(REGEX REPLACE "\n$" "" listed "${listed}")
  string(REPLACE "\n" ";" listed "${listed}")
  if(NOT listed)
    message(FATAL_ERROR "no tests in ${arg_SOURCES}")
  endif()
  foreach(test IN LISTS listed)
    add_test(NAME ${arg_PREFIX}.${test} COMMAND ${arg_RUNNER} ${test}
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${arg_PREFIX}.${test} PROPERTIES LABELS ${arg_LABEL}
                                                          TIMEOUT ${arg_TIMEOUT})
  endforeach()
endfunction()

# qbd_unix_game_fixture(label)
# The Unix game the PC editions' titles are compared with (QBD_UNIX_GAME, the
# dev build's), built by a first test before any of this folder's tests
# needs it.
function(qbd_unix_game_fixture label)
  set(build "cmake --preset dev >/dev/null && cmake --build --preset dev --target quillbarrowdance")
  add_test(NAME UnixGameBuilt COMMAND sh -c "${build}" WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(UnixGameBuilt PROPERTIES FIXTURES_SETUP unix_game LABELS ${label})
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests UnixGameBuilt)
  set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED unix_game)
endfunction()
