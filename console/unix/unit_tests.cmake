# The tests of the terminal's pure parts, read by tests/CMakeLists.txt: the
# presenter's follow its output on a model terminal. The browser's key table
# and the bare PC's pure parts are plain C++, tested here like the others;
# so are this system's own helpers of tests/support.
qbd_unit_test_folder(console/unix qbd_terminal_parts)
target_sources(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/screen_model.cpp)
qbd_unit_test_folder(console/web)
target_sources(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/console/web/key_codes.cpp)
target_sources(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/console/bare_pc/cluster_chain.cpp
               ${PROJECT_SOURCE_DIR}/console/bare_pc/day_clock.cpp)
qbd_unit_test_folder(console/bare_pc)
qbd_unit_test_folder(support)
