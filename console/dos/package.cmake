# The MS-DOS edition ships as a ZIP to unpack onto a DOS disk or a DOSBox
# folder: QBD.EXE, NKI\CLASSIC.NKI, README.TXT, LICENSE.TXT, NEWS.TXT, the FILE_ID.DIZ
# that BBS and archive listings show and the FreeDOS package description
# APPINFO\QBD.LSM; 8.3 names in capitals and CR LF line ends, as DOS editors
# expect. The ZIP itself is written twice: under the Unix-style name and
# under an 8.3 name a DOS user can keep, QBD and the version's digits.
include(${PROJECT_SOURCE_DIR}/cmake/crlf_text.cmake)

set(qbd_dos_stage ${PROJECT_BINARY_DIR}/dos-package)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/nki/classic.nki ${qbd_dos_stage}/NKI/CLASSIC.NKI)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/docs/dos-readme.txt ${qbd_dos_stage}/README.TXT)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${qbd_dos_stage}/LICENSE.TXT)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/NEWS ${qbd_dos_stage}/NEWS.TXT)
foreach(text FILE_ID.DIZ QBD.LSM)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/dos/${text}.in ${PROJECT_BINARY_DIR}/${text} @ONLY)
endforeach()
qbd_crlf_copy(${PROJECT_BINARY_DIR}/FILE_ID.DIZ ${qbd_dos_stage}/FILE_ID.DIZ)
qbd_crlf_copy(${PROJECT_BINARY_DIR}/QBD.LSM ${qbd_dos_stage}/APPINFO/QBD.LSM)

set(qbd_dos_short_name
    QBD${PROJECT_VERSION_MAJOR}${PROJECT_VERSION_MINOR}${PROJECT_VERSION_PATCH})
string(LENGTH "${qbd_dos_short_name}" qbd_length)
if(qbd_length GREATER 8)
  message(FATAL_ERROR "${qbd_dos_short_name} is longer than a DOS name may be")
endif()
set(qbd_dos_zip ${PROJECT_BINARY_DIR}/quillbarrowdance-${PROJECT_VERSION}-dos.zip)
set(qbd_dos_short_zip ${PROJECT_BINARY_DIR}/${qbd_dos_short_name}.ZIP)
set(qbd_dos_files QBD.EXE NKI/CLASSIC.NKI README.TXT LICENSE.TXT NEWS.TXT FILE_ID.DIZ
                  APPINFO/QBD.LSM)
list(TRANSFORM qbd_dos_files PREPEND ${qbd_dos_stage}/ OUTPUT_VARIABLE qbd_dos_paths)
list(REMOVE_ITEM qbd_dos_paths ${qbd_dos_stage}/QBD.EXE)
add_custom_command(
  OUTPUT ${qbd_dos_zip} ${qbd_dos_short_zip}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quillbarrowdance> ${qbd_dos_stage}/QBD.EXE
  COMMAND ${CMAKE_COMMAND} -E rm -f ${qbd_dos_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${qbd_dos_stage}
          ${CMAKE_COMMAND} -E tar cf ${qbd_dos_zip} --format=zip ${qbd_dos_files}
  COMMAND ${CMAKE_COMMAND} -E copy ${qbd_dos_zip} ${qbd_dos_short_zip}
  DEPENDS quillbarrowdance ${qbd_dos_paths}
  COMMENT "Packing ${qbd_dos_zip} and ${qbd_dos_short_name}.ZIP")
add_custom_target(dos_package ALL DEPENDS ${qbd_dos_zip} ${qbd_dos_short_zip})
