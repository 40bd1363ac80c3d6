# Compiles a file holding only `#include "<HEADER>"` with the include directories INCLUDES and
# the definitions DEFINITIONS (both separated by "|") and checks the outcome EXPECTED: "found"
# (it compiles) or "refused" (the compiler reports that it cannot find the header).
#
#   cmake -DCOMPILER=... -DINCLUDES=... -DDEFINITIONS=... -DHEADER=... -DEXPECTED=...
#         -DWORK_DIR=... -P include_probe.cmake
foreach(var COMPILER HEADER EXPECTED WORK_DIR)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "include_probe.cmake: ${var} is not set")
    endif()
endforeach()

# Appends <option><item> to `args` for every item of the "|"-separated <items>.
function(append_options option items)
    string(REPLACE "|" ";" items "${items}")
    foreach(item IN LISTS items)
        if(NOT item STREQUAL "")
            list(APPEND args "${option}${item}")
        endif()
    endforeach()
    set(args "${args}" PARENT_SCOPE)
endfunction()

set(args -std=c++20 -fsyntax-only)
append_options(-I "${INCLUDES}")
append_options(-D "${DEFINITIONS}")

string(MAKE_C_IDENTIFIER "${HEADER}" probe_name)
set(probe "${WORK_DIR}/${probe_name}.cpp")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${probe}" "#include \"${HEADER}\"\n")

# The compiler's messages in English, whatever the locale the tests run in.
set(ENV{LC_ALL} C)
set(ENV{LANGUAGE} C)
execute_process(COMMAND "${COMPILER}" ${args} "${probe}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

string(REGEX REPLACE "([][+.*()^$?\\|])" "\\\\\\1" header_pattern "${HEADER}")
if(EXPECTED STREQUAL "found")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "\"${HEADER}\" should compile here, but:\n${output}")
    endif()
elseif(EXPECTED STREQUAL "refused")
    if(result EQUAL 0)
        message(FATAL_ERROR "\"${HEADER}\" compiled, but the layering should refuse it")
    endif()
    # g++: "<header>: No such file or directory"; clang: "'<header>' file not found".
    if(NOT output MATCHES "${header_pattern}'?: No such file or directory"
       AND NOT output MATCHES "'${header_pattern}' file not found")
        message(FATAL_ERROR "\"${HEADER}\" failed to compile for another reason than not "
                            "being found:\n${output}")
    endif()
else()
    message(FATAL_ERROR "include_probe.cmake: EXPECTED is \"found\" or \"refused\"")
endif()
