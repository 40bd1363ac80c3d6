# Manual pages, compressed as Debian keeps them (gzip -9n: no name or time stamp inside).
#
#   tresvane_install_man_page(<page>.<section>)
#
# compresses the page of the calling folder into the build tree with the build and installs it
# in the manual's section folder.
find_program(TRESVANE_GZIP gzip REQUIRED)
include(GNUInstallDirs)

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
