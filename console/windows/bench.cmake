# The Windows side's benchmarks, read by bench/CMakeLists.txt. The console
# writes and cells it would send for each kind of frame: its cell diff is
# plain C++, so this runs on the headless console of any edition that
# builds this folder.
add_executable(windows_frames ${PROJECT_SOURCE_DIR}/bench/windows_frames.cpp)
target_link_libraries(windows_frames PRIVATE qbd_relaxed qbd_game qbd_board qbd_items qbd_random
                      qbd_console qbd_windows_cells)
qbd_use_headless_console(windows_frames)

# The Windows edition's figures under wine, in a tmux pane (the .exe as
# wine_game.h finds it), where the build has the wine tests.
if(TARGET qbd_wine_game)
  find_package(GTest REQUIRED)
  add_executable(wine_figures ${PROJECT_SOURCE_DIR}/bench/wine_figures.cpp)
  target_link_libraries(wine_figures PRIVATE qbd_wine_game qbd_relaxed GTest::gtest
                        GTest::gtest_main)
  add_dependencies(wine_figures pane_runner)
else()
  list(APPEND qbd_bench_left_out ${PROJECT_SOURCE_DIR}/bench/wine_figures.cpp)
endif()
