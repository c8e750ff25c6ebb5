# The tests of what the POSIX hosts and file services share, read by
# tests/CMakeLists.txt.
qbd_unit_test_folder(console/posix)
