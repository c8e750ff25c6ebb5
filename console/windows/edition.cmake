# The Windows edition: the game in a console window of its own, one .exe in
# a ZIP with the item file beside it.
set(QBD_EDITION_NAME windows)
set(QBD_EDITION_SYSTEMS Windows)
set(QBD_EDITION_FOLDERS windows)

set(QBD_CONSOLE_HOST qbd_windows)
set(QBD_FILE_SERVICES qbd_windows_files)
set(QBD_CLOSING_WINDOW qbd_windows_closing_window)
set(QBD_HEADLESS_BREAKS windows)
# Its help: folders with backslashes, cmd and PowerShell, the console, and
# the item file beside the .exe.
set(QBD_HELP ${CMAKE_CURRENT_LIST_DIR}/help.txt)
set(QBD_HELP_SPELLINGS "/?" "-?")
# The .exe that is built is the one shipped: it finds the item file beside
# itself.
set(QBD_ITEMS_FROM_COMMAND nki/classic.nki)
set(QBD_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/package.cmake)
set(QBD_EDITION_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests.cmake)
set(QBD_TEST_SUPPORT tests/windows/support)

# Of the toolchain: the C and C++ runtimes linked in, so that the .exe needs
# no DLL beyond Windows' own; GoogleTest built from its source for the cross
# compiler.
set(QBD_EDITION_LINK_OPTIONS -static)
set(QBD_GOOGLETEST_FROM_SOURCE ON)
