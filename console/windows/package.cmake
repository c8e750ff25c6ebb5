# The Windows edition ships as a ZIP to unzip anywhere: quillbarrowdance.exe,
# the item file in nki\ beside it (the game reads nki\classic.nki from the
# current folder, else from beside the .exe), a README, the licence and NEWS.
# Text files get CR LF line ends, as Windows editors expect; the item reader
# takes both.
include(${PROJECT_SOURCE_DIR}/cmake/crlf_text.cmake)

set(qbd_package_text ${PROJECT_BINARY_DIR}/package-text)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/nki/classic.nki ${qbd_package_text}/classic.nki)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${qbd_package_text}/README.TXT)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${qbd_package_text}/LICENSE.TXT)
qbd_crlf_copy(${PROJECT_SOURCE_DIR}/NEWS ${qbd_package_text}/NEWS.TXT)

# The .exe as shipped: no debugging sections, and its resources. No link
# time in its header either, so that the same sources give the same bytes.
target_link_options(quillbarrowdance PRIVATE $<$<CONFIG:Release>:-s> -Wl,--no-insert-timestamp)
include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)

install(TARGETS quillbarrowdance RUNTIME DESTINATION .)
install(FILES ${qbd_package_text}/classic.nki DESTINATION nki)
install(FILES ${qbd_package_text}/README.TXT ${qbd_package_text}/LICENSE.TXT
              ${qbd_package_text}/NEWS.TXT DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quillbarrowdance)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_PACKAGE_FILE_NAME quillbarrowdance-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
