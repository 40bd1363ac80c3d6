# Cross-builds the listing core, the lister, the window and their tests for 32-bit Windows with
# Debian's mingw-w64 (cmake/mingw-w64.cmake). Wine runs the tests through its 32-bit half
# (Debian's wine32), in a 64-bit prefix or a 32-bit one.
#
#   cmake -S . -B build-windows-x86 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake

set(CMAKE_SYSTEM_PROCESSOR x86)
set(TRESVANE_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
