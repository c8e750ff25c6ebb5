# The MS-DOS edition: QBD.EXE on the BIOS and DOS themselves, in a ZIP to
# unpack onto a DOS disk.
set(QBD_EDITION_NAME dos)
# The BIOS layer any PC program has, and DOS on it.
set(QBD_EDITION_FOLDERS bios dos)

set(QBD_PC_SERVICES qbd_dos)  # a PC: no emulated PC, no host
set(QBD_FILE_SERVICES qbd_dos)
# The .EXE that is built is the one shipped: started from another directory
# (through PATH, or a batch file), it finds the item file beside itself.
set(QBD_ITEMS_FROM_COMMAND nki/classic.nki)
set(QBD_CLOSING_WINDOW qbd_no_closing_window)  # DOS's screen outlives the program
set(QBD_PLAYER_TEXT bytes)  # the screen shows code page 437, whatever the environment says
# Its help: QBD.EXE, backslashes, SET, ERRORLEVEL.
set(QBD_HELP ${CMAKE_CURRENT_LIST_DIR}/help.txt)
set(QBD_HELP_SPELLINGS "/?" "-?")
set(QBD_PROGRAM_NAME QBD)  # under an 8.3 name
# A line of 80 characters on the 80-column screen wraps: messages keep to 79.
set(QBD_LINE_COLUMNS 79)
# A DOS path is at most 128 characters (the override is cut at 255).
set(QBD_EDITION_COMPILE_DEFINITIONS QBD_NATIVE_PATH_CAPACITY=256)
set(QBD_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/package.cmake)
# The small programs the DOSBox tests run beside the game.
set(QBD_EDITION_EXTRAS ${PROJECT_SOURCE_DIR}/tests/dos)

# Of the toolchain (toolchain.cmake, which names this edition): no system
# library at all, and programs ending in .EXE.
set(CMAKE_EXECUTABLE_SUFFIX .EXE)
