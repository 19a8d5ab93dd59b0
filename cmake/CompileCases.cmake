# Compiles one source once per case (-D<case>) and checks which cases build:
#   cmake -DCOMPILER=... -DSOURCE=... -DINCLUDES=a;b [-DFLAGS=...] -DGOOD=X -DBAD=Y;Z
#         [-DEXPECT_Y=regex ...] -P CompileCases.cmake
# GOOD cases must compile (so the failures below are the cases' own, not a
# missing include), BAD cases must fail, each for the reason its EXPECT_
# regular expression names in the compiler's messages (every BAD case needs
# one: a case that fails for another reason proves nothing).
cmake_minimum_required(VERSION 3.25)
foreach(var COMPILER SOURCE GOOD BAD)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CompileCases: ${var} is not set")
    endif()
endforeach()
set(flags -std=c++20 -fsyntax-only ${FLAGS})
foreach(dir ${INCLUDES})
    list(APPEND flags -I${dir})
endforeach()
# The compiler's messages in its own words, whatever the user's locale.
set(ENV{LC_ALL} C)
set(ENV{LANGUAGE} C)
foreach(case ${BAD})
    if(NOT DEFINED EXPECT_${case})
        message(FATAL_ERROR "CompileCases: ${case} names no reason (EXPECT_${case})")
    endif()
endforeach()
foreach(case ${GOOD} ${BAD})
    execute_process(COMMAND ${COMPILER} ${flags} -D${case} ${SOURCE}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(case IN_LIST GOOD AND NOT rc EQUAL 0)
        message(FATAL_ERROR "${case} should compile but does not:\n${err}")
    elseif(case IN_LIST BAD)
        if(rc EQUAL 0)
            message(FATAL_ERROR "${case} should fail to compile but compiles")
        endif()
        string(REGEX MATCH "${EXPECT_${case}}" why "${err}")
        if(NOT why)
            message(FATAL_ERROR
                "${case} fails, but not because of \"${EXPECT_${case}}\":\n${err}")
        endif()
        message(STATUS "${case}: fails as expected: ${why}")
    else()
        message(STATUS "${case}: compiles")
    endif()
endforeach()
