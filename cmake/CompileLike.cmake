# Compiles a planted source with the flags one of the build's own sources is
# compiled with (from compile_commands.json), once per case (-D<case>):
#   cmake -DCOMMANDS=.../compile_commands.json -DLIKE=<a source of the build>
#         -DSOURCE=<planted> -DGOOD=A;B -DBAD=X;Y -DREASON_X=<regex> ... -P CompileLike.cmake
# GOOD cases must compile (so the flags are right and the failures below are
# the cases' own); each BAD case must fail, with an error that matches its
# REASON_<case>.
cmake_minimum_required(VERSION 3.25)
foreach(var COMMANDS LIKE SOURCE GOOD BAD)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CompileLike: ${var} is not set")
    endif()
endforeach()
file(READ ${COMMANDS} json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(command "")
foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    if(file STREQUAL LIKE)
        string(JSON command GET "${json}" ${i} command)
        string(JSON directory GET "${json}" ${i} directory)
        break()
    endif()
endforeach()
if(command STREQUAL "")
    message(FATAL_ERROR "CompileLike: ${LIKE} is not in ${COMMANDS}")
endif()
separate_arguments(words UNIX_COMMAND "${command}")
# The object and the source go; the rest are the source's flags.
set(flags "")
set(skip FALSE)
foreach(word ${words})
    if(skip)
        set(skip FALSE)
    elseif(word STREQUAL "-o" OR word STREQUAL "-c")
        set(skip TRUE)
    else()
        list(APPEND flags ${word})
    endif()
endforeach()
# The compiler's own messages in English, whatever the user's locale, so
# that the reasons can be matched.
set(ENV{LC_ALL} C)
set(ENV{LANGUAGE} "")
foreach(case ${GOOD} ${BAD})
    execute_process(COMMAND ${flags} -fsyntax-only -D${case} ${SOURCE}
        WORKING_DIRECTORY ${directory}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(case IN_LIST GOOD)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "${case} should compile but does not:\n${err}")
        endif()
    elseif(rc EQUAL 0)
        message(FATAL_ERROR "${case} should fail to compile but compiles")
    elseif(NOT err MATCHES "${REASON_${case}}")
        message(FATAL_ERROR "${case} fails, but not because \"${REASON_${case}}\":\n${err}")
    endif()
    message(STATUS "${case}: as expected")
endforeach()
