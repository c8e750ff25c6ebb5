# The Windows edition's own tests, read by tests/CMakeLists.txt: the ZIP that
# the windows preset's build packs, checked as a player unpacks it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QBD_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME WindowsZip.AsUnpacked
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/package/windows_zip_test.py
                 ${PROJECT_BINARY_DIR}/quillbarrowdance-${PROJECT_VERSION}-windows-x64.zip
                 ${PROJECT_VERSION} ${QBD_MINGW_OBJDUMP} ${CMAKE_RC_COMPILER}
                 ${PROJECT_SOURCE_DIR}/LICENSE)
set_tests_properties(WindowsZip.AsUnpacked PROPERTIES TIMEOUT 60)
