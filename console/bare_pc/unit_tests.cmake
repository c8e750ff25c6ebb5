# The tests of the bare PC's pure parts, read by tests/CMakeLists.txt
# wherever they are built (the Unix edition builds them too).
qbd_unit_test_folder(console/bare_pc qbd_bare_pc_parts)
