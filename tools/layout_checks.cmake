# The layout of the sources as tests of the format preset, one a tool
# (tools/check-layout): ctest --preset format.
foreach(check clang-format flake8 eslint cmake-lint includes)
  add_test(NAME Layout.${check} COMMAND ${PROJECT_SOURCE_DIR}/tools/check-layout ${check})
  set_tests_properties(Layout.${check} PROPERTIES LABELS format TIMEOUT 300)
endforeach()
