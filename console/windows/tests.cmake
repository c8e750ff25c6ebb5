# The Windows edition's tests, read by tests/CMakeLists.txt: the unit tests
# run under wine through the toolchain's emulator, and the ZIP that the
# windows preset's build packs is checked as a player unpacks it.
target_link_libraries(unit_tests PRIVATE qbd_alloc_hooks_wrap qbd_windows_colour_table)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES ENVIRONMENT WINEDEBUG=-all TIMEOUT 300)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QBD_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME WindowsZip.AsUnpacked
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/package/windows_zip_test.py
                 ${PROJECT_BINARY_DIR}/quillbarrowdance-${PROJECT_VERSION}-windows-x64.zip
                 ${PROJECT_VERSION} ${QBD_MINGW_OBJDUMP} ${CMAKE_RC_COMPILER}
                 ${PROJECT_SOURCE_DIR}/LICENSE)
set_tests_properties(WindowsZip.AsUnpacked PROPERTIES TIMEOUT 60)
