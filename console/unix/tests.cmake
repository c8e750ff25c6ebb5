# The Unix edition's own tests, read by tests/CMakeLists.txt: the real game
# in a real terminal; and the Windows edition's .exe under wine in the same
# pane.
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/e2e ${PROJECT_BINARY_DIR}/tests/e2e)
if(TARGET qbd_game_screen)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/windows ${PROJECT_BINARY_DIR}/tests/windows)
endif()

# The Unix edition tests every host's plain C++ parts: each test of a folder
# of console/ is in its unit tests (a folder left out of its folders, or a
# unit_tests.cmake that drops its tests, leaves none to fail otherwise).
include(${PROJECT_SOURCE_DIR}/cmake/built_sources.cmake)
get_target_property(qbd_unit_sources unit_tests SOURCES)
qbd_add_built_sources_test(NAME UnitTests.EveryHostsPartsTestedHere
                           GLOB ${PROJECT_SOURCE_DIR}/tests/console/*/*_test.cpp
                           BUILT ${qbd_unit_sources})

# docs/pictures/ shows the terminal as the game shows it now.
include(${PROJECT_SOURCE_DIR}/cmake/python_tests.cmake)
add_test(NAME Pictures.Terminal
         COMMAND ${QBD_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/pictures/pictures_test.py terminal
                 game=$<TARGET_FILE:quillbarrowdance>)
set_tests_properties(Pictures.Terminal PROPERTIES TIMEOUT 300)

# The mutation tool (not a stage: it takes hours) on a tree of its own: it
# catches a fault its check tests and names the one it does not.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME Mutate.CatchesAndNamesSurvivors
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/tools/mutate_test.py
                 ${PROJECT_SOURCE_DIR}/tools/mutate)
set_tests_properties(Mutate.CatchesAndNamesSurvivors PROPERTIES TIMEOUT 120)

# A new edition by console/README.md's checklist alone, made in a copy of the
# tree from the headless stand-in: it builds, runs the shared tests and plays
# to the title.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME Edition.NewOneByTheChecklist
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/tools/new_edition_test.py
                 ${PROJECT_SOURCE_DIR})
set_tests_properties(Edition.NewOneByTheChecklist PROPERTIES TIMEOUT 900)
