# Chooses the edition: each folder of console/ that holds an edition.cmake
# is one, and says in it what the program is built of. QBD_EDITION names
# the one built; unless it is given, the toolchain's decides: the edition a
# toolchain file names (QBD_TOOLCHAIN_EDITION), else the one whose systems
# take in CMake's system name.
file(GLOB qbd_edition_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/console/*/edition.cmake)

# Reads only the name and the systems of an edition; the rest stays unread.
function(qbd_edition_name_of file name_variable systems_variable)
  include(${file})
  set(${name_variable} ${QBD_EDITION_NAME} PARENT_SCOPE)
  set(${systems_variable} ${QBD_EDITION_SYSTEMS} PARENT_SCOPE)
endfunction()

set(qbd_editions)
set(qbd_toolchain_edition "${QBD_TOOLCHAIN_EDITION}")
foreach(file IN LISTS qbd_edition_files)
  qbd_edition_name_of(${file} name systems)
  list(APPEND qbd_editions ${name})
  set(qbd_edition_file_${name} ${file})
  if(qbd_toolchain_edition STREQUAL "" AND CMAKE_SYSTEM_NAME IN_LIST systems)
    set(qbd_toolchain_edition ${name})
  endif()
endforeach()
list(SORT qbd_editions)

set(QBD_EDITION "${qbd_toolchain_edition}" CACHE STRING "The edition to build")
set_property(CACHE QBD_EDITION PROPERTY STRINGS ${qbd_editions})
if(NOT QBD_EDITION IN_LIST qbd_editions)
  list(JOIN qbd_editions ", " qbd_edition_names)
  message(FATAL_ERROR "QBD_EDITION \"${QBD_EDITION}\" is none of the editions: "
                      "${qbd_edition_names} (each a folder of console/ with an edition.cmake)")
endif()

# The edition's own description, read where every folder sees it.
include(${qbd_edition_file_${QBD_EDITION}})
cmake_path(GET qbd_edition_file_${QBD_EDITION} PARENT_PATH QBD_EDITION_DIR)
add_compile_definitions(${QBD_EDITION_COMPILE_DEFINITIONS})
add_link_options(${QBD_EDITION_LINK_OPTIONS})
message(STATUS "Edition: ${QBD_EDITION} (${QBD_EDITION_DIR})")
