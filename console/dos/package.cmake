# The MS-DOS edition ships as a ZIP to unpack onto a DOS disk or a DOSBox
# folder: QBD.EXE, NKI\CLASSIC.NKI, README.TXT, LICENSE.TXT, NEWS.TXT, the FILE_ID.DIZ
# that BBS and archive listings show and the FreeDOS package description
# APPINFO\QBD.LSM; 8.3 names in capitals and CR LF line ends, as DOS editors
# expect. The ZIP itself is written twice: under the Unix-style name and
# under an 8.3 name a DOS user can keep, QBD and the version's digits.
#
# A second ZIP holds the same game in the layout of a FreeDOS package, which
# FDNPKG and FDIMPLES install under %DOSDIR%: APPINFO\QBD.LSM, the game in
# GAMES\QBD, LINKS\QBD.BAT (LINKS is on FreeDOS's PATH) to start it from
# anywhere, the texts in DOC\QBD. A package is named like its LSM: QBD.ZIP,
# and quillbarrowdance-VERSION-freedos.zip. tools/make-dist adds the source
# tarball as SOURCE\QBD\SOURCES.TGZ.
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

set(qbd_freedos_stage ${PROJECT_BINARY_DIR}/freedos-package)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/nki/classic.nki ${qbd_freedos_stage}/GAMES/QBD/NKI/CLASSIC.NKI)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/packaging/dos/QBD.BAT ${qbd_freedos_stage}/LINKS/QBD.BAT)
qbd_crlf_copy(${PROJECT_BINARY_DIR}/QBD.LSM ${qbd_freedos_stage}/APPINFO/QBD.LSM)
foreach(text README.TXT LICENSE.TXT NEWS.TXT FILE_ID.DIZ)
  configure_file(${qbd_dos_stage}/${text} ${qbd_freedos_stage}/DOC/QBD/${text} COPYONLY)
endforeach()
set(qbd_freedos_zip ${PROJECT_BINARY_DIR}/quillbarrowdance-${PROJECT_VERSION}-freedos.zip)
set(qbd_freedos_short_zip ${PROJECT_BINARY_DIR}/QBD.ZIP)
set(qbd_freedos_files APPINFO/QBD.LSM GAMES/QBD/QBD.EXE GAMES/QBD/NKI/CLASSIC.NKI LINKS/QBD.BAT
                      DOC/QBD/README.TXT DOC/QBD/LICENSE.TXT DOC/QBD/NEWS.TXT DOC/QBD/FILE_ID.DIZ)
list(TRANSFORM qbd_freedos_files PREPEND ${qbd_freedos_stage}/ OUTPUT_VARIABLE qbd_freedos_paths)
list(REMOVE_ITEM qbd_freedos_paths ${qbd_freedos_stage}/GAMES/QBD/QBD.EXE)
add_custom_command(
  OUTPUT ${qbd_freedos_zip} ${qbd_freedos_short_zip}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quillbarrowdance>
          ${qbd_freedos_stage}/GAMES/QBD/QBD.EXE
  COMMAND ${CMAKE_COMMAND} -E rm -f ${qbd_freedos_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${qbd_freedos_stage}
          ${CMAKE_COMMAND} -E tar cf ${qbd_freedos_zip} --format=zip ${qbd_freedos_files}
  COMMAND ${CMAKE_COMMAND} -E copy ${qbd_freedos_zip} ${qbd_freedos_short_zip}
  DEPENDS quillbarrowdance ${qbd_freedos_paths}
  COMMENT "Packing ${qbd_freedos_zip} and QBD.ZIP")
add_custom_target(freedos_package ALL DEPENDS ${qbd_freedos_zip} ${qbd_freedos_short_zip})
