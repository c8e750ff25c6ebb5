# The tests of the UEFI host's pure parts, read by tests/CMakeLists.txt
# wherever they are built (the Unix edition builds them too).
qbd_unit_test_folder(console/uefi qbd_uefi_parts)
