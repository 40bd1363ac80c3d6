# What the programs install, in the form Debian keeps it.
find_program(TRESVANE_GZIP gzip REQUIRED)
include(GNUInstallDirs)

#   tresvane_install_program(<target>)
#
# installs the program in the programs' folder. A stripped install (cpack, `cmake --install
# --strip`) also removes the .comment and .note sections, as Debian's dh_strip does.
function(tresvane_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(CMAKE_STRIP)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                    --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endif()
endfunction()

#   tresvane_install_man_page(<page>.<section>)
#
# compresses the manual page of the calling folder with gzip -9n (no name or time stamp inside)
# and installs it in its section's folder.
function(tresvane_install_man_page page)
    get_filename_component(section "${page}" LAST_EXT)
    string(SUBSTRING "${section}" 1 -1 section)
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${page} ${page}
        COMMAND ${TRESVANE_GZIP} -9nf ${page}
        DEPENDS ${page}
        VERBATIM)
    add_custom_target(${page}-man ALL DEPENDS ${page}.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

#   tresvane_install_gzipped(<file> <destination> <name>)
#
# compresses <file> (in the build tree) with gzip -9n into <name> and installs it in
# <destination>.
function(tresvane_install_gzipped file destination name)
    add_custom_command(
        OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}
        COMMAND ${TRESVANE_GZIP} -9nc ${file} > ${CMAKE_CURRENT_BINARY_DIR}/${name}
        DEPENDS ${file})
    add_custom_target(${name}-gz ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name} DESTINATION ${destination})
endfunction()
