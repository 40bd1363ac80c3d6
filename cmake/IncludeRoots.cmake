# Every library's headers are included by its folder's name ("platform/path.h"). A library does
# not export the source root, where every folder can be seen, but an include root of its own in
# the build tree that holds a link to its folder and nothing else: a library sees its own headers
# and those of the libraries it links, and an include against the layering (the platform layer
# including a window header, say) fails to compile.
#
#   tresvane_export_headers(<target> [<folder>])
#
# exports <folder> (by default the folder of the calling CMakeLists.txt) to <target>'s users.
function(tresvane_export_headers target)
    if(ARGC GREATER 1)
        get_filename_component(source "${ARGV1}" ABSOLUTE)
    else()
        set(source "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    get_filename_component(folder "${source}" NAME)
    set(root "${CMAKE_BINARY_DIR}/include/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${source}" "${root}/${folder}" SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
