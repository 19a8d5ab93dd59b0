# Compiles a planted source with the flags one of the build's own sources is
# compiled with (from compile_commands.json), once per case (-D<case>):
#   cmake -DCOMMANDS=.../compile_commands.json -DLIKE=<a source of the build>
#         -DSOURCE=<planted> -DGOOD=A;B -DBAD=X;Y -DREASON_X=<regex> ... -P CompileLike.cmake
# GOOD cases must compile (so the flags are right and the failures below are
# the cases' own); each BAD case must fail, with an error that matches its
# REASON_<case> (every BAD case names one: a case that fails for another
# reason proves nothing). A case may add a definition of its own,
# -DDEFINE_<case>=NAME=VALUE (a header to include, say).
cmake_minimum_required(VERSION 3.25)
foreach(var COMMANDS LIKE SOURCE GOOD BAD)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CompileLike: ${var} is not set")
    endif()
endforeach()
file(READ ${COMMANDS} json)
set(command "")
# The entry of LIKE found as text (CMake writes one object a few lines long
# per source, "{" and "}" at the starts of lines): parsing the whole list
# entry by entry takes half a minute on a tree this size.
string(FIND "${json}" "\"file\": \"${LIKE}\"" at)
if(at GREATER_EQUAL 0)
    string(SUBSTRING "${json}" 0 ${at} before)
    string(FIND "${before}" "\n{" open REVERSE)
    string(SUBSTRING "${json}" ${open} -1 rest)
    string(FIND "${rest}" "\n}" close)
    math(EXPR close "${close} + 2")
    string(SUBSTRING "${rest}" 0 ${close} entry)
    string(JSON file GET "${entry}" file)
    if(file STREQUAL LIKE)
        string(JSON command GET "${entry}" command)
        string(JSON directory GET "${entry}" directory)
    endif()
endif()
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
foreach(case ${BAD})
    if(NOT DEFINED REASON_${case})
        message(FATAL_ERROR "CompileLike: ${case} names no reason (REASON_${case})")
    endif()
endforeach()
# The compiler's own messages in English, whatever the user's locale, so
# that the reasons can be matched.
set(ENV{LC_ALL} C)
set(ENV{LANGUAGE} "")
foreach(case ${GOOD} ${BAD})
    set(own "")
    if(DEFINED DEFINE_${case})
        set(own "-D${DEFINE_${case}}")
    endif()
    execute_process(COMMAND ${flags} -fsyntax-only -D${case} ${own} ${SOURCE}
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
    if(case IN_LIST BAD)
        string(REGEX MATCH "${REASON_${case}}" why "${err}")
        message(STATUS "    ${why}")
    endif()
endforeach()
