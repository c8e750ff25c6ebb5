# The unit tests cross-built for Windows, run under wine through the
# toolchain's emulator. GoogleTest is built for the cross compiler from the
# source Debian's googletest package installs.
set(QBD_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QBD_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# These test the Unix side itself (the terminal's capabilities, key decoder,
# presenter, key table and colours): they stay in the Linux build.
# tests/windows/ holds their Windows counterparts.
set(unix_only_tests
  capability_text_test.cpp
  key_decoder_test.cpp
  presenter_margins_test.cpp
  presenter_test.cpp
  terminal_colour_test.cpp
  web_keys_test.cpp
)
file(GLOB unit_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/windows/*_test.cpp)
foreach(name IN LISTS unix_only_tests)
  list(REMOVE_ITEM unit_test_sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
endforeach()

# The allocator hooks, caught at link time: the C library is a DLL here.
add_library(qbd_alloc_hooks_wrap OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/windows/alloc_hooks_wrap.cpp)
target_link_libraries(qbd_alloc_hooks_wrap PRIVATE qbd_relaxed)
set(qbd_wrap_allocator -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free)

add_executable(unit_tests ${unit_test_sources} $<TARGET_OBJECTS:qbd_alloc_hooks_wrap>)
target_link_libraries(unit_tests PRIVATE qbd_relaxed qbd_game qbd_board qbd_items qbd_random
                      qbd_console qbd_windows_cells gtest gtest_main)
qbd_use_headless_console(unit_tests)
target_link_options(unit_tests PRIVATE ${qbd_wrap_allocator})
target_compile_definitions(unit_tests PRIVATE QBD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES ENVIRONMENT WINEDEBUG=-all)

# The game with its allocations counted, for the end-to-end test that plays
# it under wine: nothing may be allocated once the title screen is up.
add_executable(quillbarrowdance_counted ${PROJECT_SOURCE_DIR}/game/main.cpp
               ${PROJECT_SOURCE_DIR}/game/build_tree_items.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/windows/allocation_counter.cpp
               $<TARGET_OBJECTS:qbd_alloc_hooks_wrap>)
target_link_libraries(quillbarrowdance_counted PRIVATE qbd_game qbd_items qbd_random qbd_console
                      qbd_relaxed)
# The count starts at the console's first wait, console::host_wait
# (std::int32_t, std::span<BiosKey>), caught by its mangled name: see
# allocation_counter.cpp.
set(qbd_counted_wait _ZN7console9host_waitEiSt4spanINS_7BiosKeyELy18446744073709551615EE)
target_compile_definitions(quillbarrowdance_counted PRIVATE QBD_COUNTED_WAIT="${qbd_counted_wait}")
target_link_options(quillbarrowdance_counted PRIVATE ${qbd_wrap_allocator}
                    -Wl,--wrap=${qbd_counted_wait})

# Known cells and the keys as received, for the end-to-end tests under wine.
add_executable(console_probe ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_probe.cpp)
target_link_libraries(console_probe PRIVATE qbd_console qbd_relaxed)

# How the console stands, before and after the game, for the restore test.
add_executable(console_state ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_state.cpp)
target_link_libraries(console_state PRIVATE qbd_relaxed)
