# Compiles one source once per case (-D<case>) and checks which cases build:
#   cmake -DCOMPILER=... -DSOURCE=... -DINCLUDES=a;b -DGOOD=X -DBAD=Y;Z -P CompileCases.cmake
# GOOD cases must compile (so the failures below are the cases' own, not a
# missing include), BAD cases must fail.
cmake_minimum_required(VERSION 3.25)
foreach(var COMPILER SOURCE GOOD BAD)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CompileCases: ${var} is not set")
    endif()
endforeach()
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${INCLUDES})
    list(APPEND flags -I${dir})
endforeach()
foreach(case ${GOOD} ${BAD})
    execute_process(COMMAND ${COMPILER} ${flags} -D${case} ${SOURCE}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(case IN_LIST GOOD AND NOT rc EQUAL 0)
        message(FATAL_ERROR "${case} should compile but does not:\n${err}")
    elseif(case IN_LIST BAD AND rc EQUAL 0)
        message(FATAL_ERROR "${case} should fail to compile but compiles")
    endif()
    message(STATUS "${case}: as expected")
endforeach()
