# The tests of what the POSIX hosts and file services share, read by
# tests/CMakeLists.txt: the command folder's, where the edition's file
# services look one up.
if(qbd_command_folder IN_LIST QBD_FILE_SERVICES)
  qbd_unit_test_folder(console/posix qbd_command_folder)
endif()
