# The Unix edition: the game in a terminal, installed as a command with its
# manual page and menu entry, and shipped as a Debian package.
set(QBD_EDITION_NAME unix)
# The systems whose toolchains build it unless told otherwise: the Unixes.
set(QBD_EDITION_SYSTEMS Linux FreeBSD NetBSD OpenBSD DragonFly Darwin SunOS GNU)
# Its folders of console/: the Windows, UEFI, browser and bare PC hosts'
# pure parts are plain C++, tested here too.
set(QBD_EDITION_FOLDERS posix unix windows uefi web bare_pc)

set(QBD_CONSOLE_HOST qbd_terminal)
set(QBD_FILE_SERVICES qbd_posix_files qbd_command_folder)
set(QBD_CLOSING_WINDOW qbd_no_closing_window)  # the terminal outlives the program
set(QBD_HEADLESS_BREAKS posix)                 # how the tests' stand-in takes a break
# Its help: the terminal, env, and the copy installed with the game. "/?"
# is a path and "-?" no option here.
set(QBD_HELP ${CMAKE_CURRENT_LIST_DIR}/help.txt)
set(QBD_COLOURS_OPTION ON)  # a terminal shows the PC's colours or its own palette
# The menu entry's option: a terminal too small for the game is asked to grow.
set(QBD_WINDOW_FIT_OPTION --fit-window)
set(QBD_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/package.cmake)
set(QBD_EDITION_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests.cmake)

# Of the toolchain: the hardening Debian builds its own games with, for the
# build that is played and packaged.
set(QBD_EDITION_COMPILE_DEFINITIONS $<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
set(QBD_EDITION_LINK_OPTIONS $<$<CONFIG:Release>:LINKER:-z,relro,-z,now>)
