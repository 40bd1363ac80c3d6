# Checks that the sources SOURCES (separated by "|", relative to SOURCE_DIR) include no header of
# the system beneath the C++ library: of the system headers only those of the C++ standard library
# and the compiler's vector intrinsics (<emmintrin.h>, ...) may stand in them, so that a library
# apart from the platform layer stays the same on every system. Headers of the project
# ("folder/name.h") are the include roots' business (include_probe.cmake).
#
#   cmake -DSOURCES=... -DSOURCE_DIR=... -DLIBRARY=... -P system_header_probe.cmake
cmake_minimum_required(VERSION 3.16)

foreach(var SOURCES SOURCE_DIR LIBRARY)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "system_header_probe.cmake: ${var} is not set")
    endif()
endforeach()

set(standard_headers
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
    coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
    cwctype deque exception execution expected filesystem format forward_list fstream functional
    future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list
    locale map memory memory_resource mutex new numbers numeric optional ostream queue random
    ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
    stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version)

string(REPLACE "|" ";" sources "${SOURCES}")
set(found "")
foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
        set(source "${SOURCE_DIR}/${source}")
    endif()
    if(NOT EXISTS "${source}")
        continue() # a generated file
    endif()
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" header "${line}")
        if(header IN_LIST standard_headers OR header MATCHES "^[a-z]*intrin\\.h$")
            continue()
        endif()
        string(APPEND found "\n  ${source}: <${header}>")
    endforeach()
endforeach()
if(NOT found STREQUAL "")
    message(FATAL_ERROR "${LIBRARY} includes headers of the system (they belong in platform/):"
                        "${found}")
endif()
