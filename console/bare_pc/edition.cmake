# The bare PC edition: the game booting a PC from a floppy disk or a CD of
# its own, with no operating system, on the BIOS layer alone. Its disk holds
# the DOS edition's QBD.EXE too, so that it plays under DOS as well: it is
# built with the DOS edition's toolchain (the bare preset names this edition
# beside console/dos/toolchain.cmake) and settings, and links its own program
# QBDBOOT.BIN beside QBD.EXE (console/bare_pc/CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/../dos/edition.cmake)
set(QBD_EDITION_NAME bare_pc)
set(QBD_EDITION_FOLDERS bios dos bare_pc)
# Its package is the disk and the CD, which its folder writes; no ZIP.
unset(QBD_PACKAGE)
# The DOS programs its DOSBox tests read the screen with, and its tests.
set(QBD_EDITION_EXTRAS ${PROJECT_SOURCE_DIR}/tests/dos ${PROJECT_SOURCE_DIR}/tests/bare_pc)
