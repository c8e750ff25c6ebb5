# The MS-DOS edition ships as a ZIP to unpack onto a DOS disk or a DOSBox
# folder: QBD.EXE, NKI\CLASSIC.NKI, README.TXT and LICENSE.TXT, 8.3 names in
# capitals and CR LF line ends, as DOS editors expect.
include(${PROJECT_SOURCE_DIR}/cmake/crlf_text.cmake)

set(qbd_dos_stage ${PROJECT_BINARY_DIR}/dos-package)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/nki/classic.nki ${qbd_dos_stage}/NKI/CLASSIC.NKI)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/docs/dos-readme.txt ${qbd_dos_stage}/README.TXT)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${qbd_dos_stage}/LICENSE.TXT)

set(qbd_dos_zip ${PROJECT_BINARY_DIR}/quillbarrowdance-${PROJECT_VERSION}-dos.zip)
add_custom_command(
  OUTPUT ${qbd_dos_zip}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quillbarrowdance> ${qbd_dos_stage}/QBD.EXE
  COMMAND ${CMAKE_COMMAND} -E rm -f ${qbd_dos_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${qbd_dos_stage}
          ${CMAKE_COMMAND} -E tar cf ${qbd_dos_zip} --format=zip
          QBD.EXE NKI/CLASSIC.NKI README.TXT LICENSE.TXT
  DEPENDS quillbarrowdance ${qbd_dos_stage}/NKI/CLASSIC.NKI ${qbd_dos_stage}/README.TXT
          ${qbd_dos_stage}/LICENSE.TXT
  COMMENT "Packing ${qbd_dos_zip}")
add_custom_target(dos_package ALL DEPENDS ${qbd_dos_zip})
