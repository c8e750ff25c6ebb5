# The Unix edition's tests, read by tests/CMakeLists.txt. The browser's key
# table and the bare PC's pure parts are plain C++, tested here like the
# others; the presenter's tests follow its output on a model terminal.
target_sources(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/console/web/key_codes.cpp
               ${PROJECT_SOURCE_DIR}/console/bare_pc/cluster_chain.cpp
               ${PROJECT_SOURCE_DIR}/console/bare_pc/day_clock.cpp
               ${PROJECT_SOURCE_DIR}/tests/support/screen_model.cpp)
target_link_libraries(unit_tests PRIVATE qbd_terminal_parts qbd_uefi_parts qbd_alloc_hooks)
# The longest, the soak, takes about 12 s under ASan: a test that hangs fails
# long before CI gives up.
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# Each file includes only what its layer may (console/README.md).
add_test(NAME IncludeLayers
         COMMAND ${PROJECT_SOURCE_DIR}/tools/check-includes ${PROJECT_SOURCE_DIR})
set_tests_properties(IncludeLayers PROPERTIES TIMEOUT 60)
# ... and says what a refused one could have included, on trees of its own.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME IncludeLayers.Refusals
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/tools/check_includes_test.py
                 ${PROJECT_SOURCE_DIR}/tools/check-includes)
set_tests_properties(IncludeLayers.Refusals PROPERTIES TIMEOUT 60)
# The mutation tool (not a stage: it takes hours) on a tree of its own: it
# catches a fault its check tests and names the one it does not.
add_test(NAME Mutate.CatchesAndNamesSurvivors
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/tools/mutate_test.py
                 ${PROJECT_SOURCE_DIR}/tools/mutate)
set_tests_properties(Mutate.CatchesAndNamesSurvivors PROPERTIES TIMEOUT 120)

# An edition no folder describes is refused, with the ones there are.
add_test(NAME Edition.UnknownIsRefused
         COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${CMAKE_CURRENT_BINARY_DIR}/no-edition
                 -DQBD_EDITION=none -DQBD_TESTS=OFF -DQBD_BENCH=OFF)
set_tests_properties(Edition.UnknownIsRefused PROPERTIES TIMEOUT 120
  PASS_REGULAR_EXPRESSION "QBD_EDITION \"none\" is none of the editions: [a-z, ]*unix")

# The real game in a real terminal.
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/e2e ${PROJECT_BINARY_DIR}/tests/e2e)

# docs/pictures/ shows the terminal as the game shows it now.
include(${PROJECT_SOURCE_DIR}/cmake/python_tests.cmake)
add_test(NAME Pictures.Terminal
         COMMAND ${QBD_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/pictures/pictures_test.py terminal
                 game=$<TARGET_FILE:quillbarrowdance>)
set_tests_properties(Pictures.Terminal PROPERTIES TIMEOUT 300)
