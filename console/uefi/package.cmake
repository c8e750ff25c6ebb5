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
set(qbd_esp_files ${CMAKE_CURRENT_BINARY_DIR}/esp)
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
