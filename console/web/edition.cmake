# The web edition: the game in a page, one folder any static server serves.
set(QBD_EDITION_NAME web)
set(QBD_EDITION_SYSTEMS Emscripten)
set(QBD_EDITION_FOLDERS web)

set(QBD_CONSOLE_HOST qbd_web)
set(QBD_FILE_SERVICES qbd_web_files qbd_no_command_folder)  # the item file the page hands over
set(QBD_CLOSING_WINDOW qbd_no_closing_window)                  # the page outlives it
# Its help: the Unix edition's, as the page has no command line.
set(QBD_HELP ${PROJECT_SOURCE_DIR}/console/unix/help.txt)
set(QBD_COLOURS_OPTION ON)  # as that help says
set(QBD_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/page.cmake)
