# The tests of the browser host's pure parts, read by tests/CMakeLists.txt
# wherever they are built (the Unix edition builds them too).
qbd_unit_test_folder(console/web qbd_web_keys)
