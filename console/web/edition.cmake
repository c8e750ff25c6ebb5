# The web edition: the game in a page, one folder any static server serves.
set(QBD_EDITION_NAME web)
set(QBD_EDITION_SYSTEMS Emscripten)
set(QBD_EDITION_FOLDERS posix web)  # emscripten's C library is POSIX

set(QBD_CONSOLE_HOST qbd_web)
set(QBD_FILE_SERVICES qbd_posix_files qbd_no_command_folder)  # no shell starts it
set(QBD_CLOSING_WINDOW qbd_no_closing_window)                  # the page outlives it
set(QBD_HEADLESS_BREAKS posix)
set(QBD_USAGE usage_unix.cpp)  # the page has no command line
set(QBD_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/page.cmake)
