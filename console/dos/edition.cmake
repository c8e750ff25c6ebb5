# The MS-DOS edition: QBD.EXE on the BIOS and DOS themselves, in a ZIP to
# unpack onto a DOS disk.
set(QBD_EDITION_NAME dos)
# The BIOS layer any PC program has, DOS on it, and the same game booting a
# bare PC from a disk that holds QBD.EXE too.
set(QBD_EDITION_FOLDERS bios dos bare_pc)

set(QBD_PC_SERVICES qbd_dos)  # a PC: no emulated PC, no host
set(QBD_FILE_SERVICES qbd_dos qbd_no_command_folder)
set(QBD_CLOSING_WINDOW qbd_no_closing_window)  # DOS's screen outlives the program
set(QBD_PLAYER_TEXT bytes)  # the screen shows code page 437, whatever the environment says
# Its help: QBD.EXE, backslashes, SET, ERRORLEVEL.
set(QBD_HELP ${CMAKE_CURRENT_LIST_DIR}/help.txt)
set(QBD_HELP_SPELLINGS "/?" "-?")
set(QBD_PROGRAM_NAME QBD)  # under an 8.3 name
set(QBD_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/package.cmake)
# The small programs the DOSBox tests run beside the game.
set(QBD_EDITION_EXTRAS ${PROJECT_SOURCE_DIR}/tests/dos)

# Of the toolchain (toolchain.cmake, which names this edition): no system
# library at all, and programs ending in .EXE.
set(CMAKE_EXECUTABLE_SUFFIX .EXE)
