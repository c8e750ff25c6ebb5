# The UEFI program: the game's shared object turned into a PE32+ EFI
# application, BOOTX64.EFI, the name firmware starts from removable media.
set(qbd_efi ${PROJECT_BINARY_DIR}/BOOTX64.EFI)
add_custom_command(
  OUTPUT ${qbd_efi}
  COMMAND ${QBD_UEFI_OBJCOPY} -j .text -j .sdata -j .data -j .dynamic -j .dynsym -j .rel
          -j .rela -j .rel.* -j .rela.* -j .reloc --target efi-app-x86_64 --subsystem=10
          $<TARGET_FILE:quillbarrowdance> ${qbd_efi}
  DEPENDS quillbarrowdance
  COMMENT "Writing ${qbd_efi}")

# The EFI system partition with it, the image the tests boot and the CD
# carries.
include(${PROJECT_SOURCE_DIR}/cmake/crlf_text.cmake)
set(qbd_esp_files ${PROJECT_BINARY_DIR}/esp)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/nki/classic.nki ${qbd_esp_files}/CLASSIC.NKI)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/docs/dos-readme.txt ${qbd_esp_files}/README.TXT)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${qbd_esp_files}/LICENSE.TXT)
set(qbd_esp ${PROJECT_BINARY_DIR}/quillbarrowdance-${PROJECT_VERSION}-esp.img)
add_custom_command(
  OUTPUT ${qbd_esp}
  COMMAND ${CMAKE_COMMAND} -D EFI=${qbd_efi} -D FILES=${qbd_esp_files} -D IMAGE=${qbd_esp}
          -P ${PROJECT_SOURCE_DIR}/console/uefi/make_esp.cmake
  DEPENDS ${qbd_efi} ${PROJECT_SOURCE_DIR}/console/uefi/make_esp.cmake
          ${qbd_esp_files}/CLASSIC.NKI ${qbd_esp_files}/README.TXT ${qbd_esp_files}/LICENSE.TXT
  COMMENT "Writing ${qbd_esp}")
add_custom_target(uefi_program ALL DEPENDS ${qbd_efi} ${qbd_esp})

# The CD image that boots every PC (make_cd.cmake): the bare PC's floppy and
# boot record come from the bare build, which must be built first; not part
# of all, so that the program builds without it.
set(QBD_BARE_BUILD ${PROJECT_SOURCE_DIR}/build/bare CACHE PATH
    "The bare build, whose boot floppy and boot record the CD image carries")
set(qbd_floppy ${QBD_BARE_BUILD}/quillbarrowdance-${PROJECT_VERSION}.img)
set(qbd_boot_record ${QBD_BARE_BUILD}/console/bare_pc/QBDMBR.BIN)
set(qbd_cd ${PROJECT_BINARY_DIR}/quillbarrowdance-${PROJECT_VERSION}.iso)
add_custom_command(
  OUTPUT ${qbd_cd}
  COMMAND ${CMAKE_COMMAND} -D FLOPPY=${qbd_floppy} -D BOOT_RECORD=${qbd_boot_record}
          -D ESP=${qbd_esp} -D FILES=${qbd_esp_files} -D CD=${qbd_cd}
          -P ${PROJECT_SOURCE_DIR}/console/uefi/make_cd.cmake
  DEPENDS ${qbd_floppy} ${qbd_boot_record} ${qbd_esp}
          ${PROJECT_SOURCE_DIR}/console/uefi/make_cd.cmake
  COMMENT "Writing ${qbd_cd}")
add_custom_target(uefi_cd DEPENDS ${qbd_cd})
add_dependencies(uefi_cd uefi_program)
