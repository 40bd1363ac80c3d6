# The part of the mingw-w64 toolchain files common to both architectures: Debian's posix-thread
# compilers (which std::thread and std::mutex need) for TRESVANE_MINGW_PREFIX, set by the file
# that includes this one, linked statically so that the programs run without the compiler's
# DLLs. Tests run under wine through the wrapper beside this file.

set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TRESVANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRESVANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TRESVANE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRESVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs and test discovery run under wine, in the Chinese locale (system code page 936).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
