# The Unix edition installs the command, its item file, its manual page and
# its menu entry (docs/, packaging/), and packs them as a Debian package.
# The installed game also falls back on the item file installed with it,
# found relative to the command itself, so that it plays from any directory
# and under any prefix given at install time.
if(IS_ABSOLUTE "${QBD_INSTALL_GAMEDIR}" OR IS_ABSOLUTE "${QBD_INSTALL_GAMEDATADIR}")
  set(qbd_root "${CMAKE_INSTALL_PREFIX}")
else()
  set(qbd_root "/prefix")  # both move with the prefix: only their relation counts
endif()
cmake_path(ABSOLUTE_PATH QBD_INSTALL_GAMEDIR BASE_DIRECTORY "${qbd_root}"
           OUTPUT_VARIABLE qbd_game_full)
cmake_path(ABSOLUTE_PATH QBD_INSTALL_GAMEDATADIR BASE_DIRECTORY "${qbd_root}"
           OUTPUT_VARIABLE qbd_data_full)
file(RELATIVE_PATH qbd_items_from_command "${qbd_game_full}" "${qbd_data_full}/classic.nki")

add_executable(quillbarrowdance_installed main.cpp installed_items.cpp)  # read in game/
target_link_libraries(quillbarrowdance_installed PRIVATE qbd_game qbd_items qbd_random qbd_console
                      qbd_file_services qbd_strict)
target_compile_definitions(quillbarrowdance_installed PRIVATE
  QBD_ITEMS_FROM_COMMAND="${qbd_items_from_command}")
set_target_properties(quillbarrowdance_installed PROPERTIES
  OUTPUT_NAME quillbarrowdance
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/installed)

# The compiler's name and version in .comment are nothing the program needs;
# Debian's own tools strip them, and so does this build.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_OBJCOPY)
  add_custom_command(TARGET quillbarrowdance_installed POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:quillbarrowdance_installed>
    VERBATIM)
endif()

install(TARGETS quillbarrowdance_installed RUNTIME DESTINATION ${QBD_INSTALL_GAMEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/nki/classic.nki DESTINATION ${QBD_INSTALL_GAMEDATADIR})

add_subdirectory(${PROJECT_SOURCE_DIR}/docs ${PROJECT_BINARY_DIR}/docs)
add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)
