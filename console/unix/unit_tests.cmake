# The tests of the terminal's pure parts, read by tests/CMakeLists.txt: the
# presenter's follow its output on a model terminal; so are this system's
# own helpers of tests/support.
qbd_unit_test_folder(console/unix qbd_terminal_parts)
target_sources(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/screen_model.cpp)
qbd_unit_test_folder(support)
