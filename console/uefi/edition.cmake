# The UEFI edition: the game as a UEFI program for x86-64 PCs, started by
# the firmware from \EFI\BOOT\BOOTX64.EFI on an EFI system partition, on the
# emulated PC with the firmware's console, keyboard and clock as its host.
set(QBD_EDITION_NAME uefi)
set(QBD_EDITION_FOLDERS uefi)

set(QBD_CONSOLE_HOST qbd_uefi)
set(QBD_FILE_SERVICES qbd_uefi_files qbd_no_command_folder)
set(QBD_CLOSING_WINDOW qbd_no_closing_window)  # the screen stays
# Its help: it has no command line, so the game never shows it.
set(QBD_HELP ${CMAKE_CURRENT_LIST_DIR}/help.txt)
set(QBD_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/package.cmake)
# The game booted in QEMU with OVMF.
set(QBD_EDITION_EXTRAS ${PROJECT_SOURCE_DIR}/tests/uefi)
