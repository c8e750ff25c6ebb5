# The tests of the Windows host's pure parts, read by tests/CMakeLists.txt
# wherever they are built; on Windows itself, those of the parts that call
# the system too (system/).
qbd_unit_test_folder(console/windows qbd_windows_cells)
if(WIN32)
  qbd_unit_test_folder(console/windows/system qbd_windows_colour_table)
endif()
