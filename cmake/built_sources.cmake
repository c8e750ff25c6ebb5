# qbd_add_built_sources_test(NAME name GLOB pattern BUILT file... [LEFT_OUT file...])
# Registers a test that fails naming each file of the GLOB (absolute) that is
# neither among BUILT nor LEFT_OUT: a source a build no longer reads leaves no
# build to fail otherwise.
function(qbd_add_built_sources_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;GLOB" "BUILT;LEFT_OUT")
  file(GLOB sources CONFIGURE_DEPENDS ${arg_GLOB})
  set(unbuilt)
  foreach(source IN LISTS sources)
    if(NOT source IN_LIST arg_BUILT AND NOT source IN_LIST arg_LEFT_OUT)
      file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
      list(APPEND unbuilt ${source})
    endif()
  endforeach()
  add_test(NAME ${arg_NAME} COMMAND ${CMAKE_COMMAND} -E echo "built into nothing: ${unbuilt}")
  set_tests_properties(${arg_NAME} PROPERTIES FAIL_REGULAR_EXPRESSION "built into nothing: [^\n]")
endfunction()
