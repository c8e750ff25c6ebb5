# The Unix edition's own tests, read by tests/CMakeLists.txt: the real game
# in a real terminal; and the Windows edition's .exe under wine in the same
# pane.
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/e2e ${PROJECT_BINARY_DIR}/tests/e2e)
if(TARGET qbd_game_screen)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/windows ${PROJECT_BINARY_DIR}/tests/windows)
endif()
