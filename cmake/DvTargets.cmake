# Helpers that give every deliverable the same shape: output folder, hidden
# visibility with one export macro per library, tests labelled by deliverable.
include(GenerateExportHeader)

set(DV_GEN_DIR ${CMAKE_BINARY_DIR}/gen)
set(DV_TESTKIT_DIR ${CMAKE_SOURCE_DIR}/tools/testkit)

# dv_library(NAME [SHARED|MODULE] [SOURCES ...] [LINKS ...] [PRIVATE_LINKS ...])
# Sources default to src/*.cpp of the calling folder; public headers live in
# include/ of that folder. The export macro is <NAME>_EXPORT from
# <name>/<name>_export.h.
function(dv_library name)
    cmake_parse_arguments(A "MODULE" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
    endif()
    if(A_MODULE)
        add_library(${name} MODULE ${A_SOURCES})
    else()
        add_library(${name} SHARED ${A_SOURCES})
    endif()
    string(TOUPPER ${name} upper)
    generate_export_header(${name}
        BASE_NAME ${upper}
        EXPORT_FILE_NAME ${DV_GEN_DIR}/${name}/${name}_export.h)
    target_include_directories(${name}
        PUBLIC
            $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
            $<BUILD_INTERFACE:${DV_GEN_DIR}>
        PRIVATE
            ${CMAKE_CURRENT_SOURCE_DIR}/src)
    if(A_LINKS)
        target_link_libraries(${name} PUBLIC ${A_LINKS})
    endif()
    if(A_PRIVATE_LINKS)
        target_link_libraries(${name} PRIVATE ${A_PRIVATE_LINKS})
    endif()
endfunction()

# dv_plugin(NAME [IDS id ...] [SOURCES ...] [LINKS ...]): a run-time loaded
# module found by the plug-in table in the application directory. IDS are the
# plug-in ids it serves in the table.
function(dv_plugin name)
    cmake_parse_arguments(A "" "" "IDS;SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    set(forward "")
    foreach(key SOURCES LINKS PRIVATE_LINKS)
        if(A_${key})
            list(APPEND forward ${key} ${A_${key}})
        endif()
    endforeach()
    dv_library(${name} MODULE ${forward})
    dv_register_plugin(${name} "${A_IDS}" "")
endfunction()

# Every plug-in module is listed for the test that loads them all: its name,
# the ids it serves and the entries it does not export yet.
function(dv_register_plugin name ids pending)
    string(REPLACE ";" "," ids "${ids}")
    string(REPLACE ";" "," pending "${pending}")
    set_property(GLOBAL APPEND PROPERTY DV_PLUGIN_MODULES "${name} ids=${ids} pending=${pending}")
endfunction()

# Called once every folder is added: writes the list of plug-in modules and
# makes the test that loads them depend on each of them.
function(dv_finish_plugin_list test)
    get_property(modules GLOBAL PROPERTY DV_PLUGIN_MODULES)
    set(text "")
    foreach(line ${modules})
        string(APPEND text "${line}\n")
        string(REGEX MATCH "^[^ ]+" name "${line}")
        if(TARGET ${test})
            add_dependencies(${test} ${name})
        endif()
    endforeach()
    file(WRITE ${DV_GEN_DIR}/plugin-modules.txt "${text}")
endfunction()

# dv_program(NAME SOURCES ... [LINKS ...])
function(dv_program name)
    cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINKS})
endfunction()

# Test programs compile most of their time in GoogleTest's and the standard
# library's headers and in optimising code that runs once: they precompile
# the headers every test uses (DV_TEST_PCH) and are built without
# optimisation (the code they test keeps the build type's).
option(DV_TEST_PCH "Precompile the headers the tests share" ON)
# Position-independent like Qt's code, so that one precompiled header fits
# the tests that link Qt and those that do not.
set(DV_TEST_OPTIONS -O0 -fPIC)
set(DV_TEST_PCH_HEADERS
    <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <sstream> <string> <vector>)

# The precompiled headers most tests share, made once by a small program of
# their own flags.
function(dv_shared_test_pch)
    if(TARGET dvtest_pch)
        return()
    endif()
    set(source ${DV_GEN_DIR}/dvtest_pch.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "int main() { return 0; }\n")
    endif()
    add_executable(dvtest_pch ${source})
    set_target_properties(dvtest_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(dvtest_pch PRIVATE GTest::gtest)
    target_compile_options(dvtest_pch PRIVATE ${DV_TEST_OPTIONS})
    target_precompile_headers(dvtest_pch PRIVATE ${DV_TEST_PCH_HEADERS})
endfunction()

# dv_test(NAME LABEL label [SOURCES ...] [LINKS ...] [DEPENDS ...] [PCH header ...])
# Sources default to tests/*.cpp. Test programs are kept out of the
# application directory; DV_DATA_DIR and DV_APP_DIR reach them as macros.
# PCH adds headers of the test's own to the precompiled ones (Qt's, say).
function(dv_test name)
    cmake_parse_arguments(A "" "LABEL" "SOURCES;LINKS;DEPENDS;PCH" ${ARGN})
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    endif()
    if(NOT A_SOURCES)
        return()
    endif()
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        DV_DATA_DIR="${DV_DATA_DIR}"
        DV_APP_DIR="${DV_APP_DIR}"
        DV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        DV_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp")
    target_compile_options(${name} PRIVATE ${DV_TEST_OPTIONS})
    if(DV_TEST_PCH AND A_PCH)
        target_precompile_headers(${name} PRIVATE ${DV_TEST_PCH_HEADERS} ${A_PCH})
    elseif(DV_TEST_PCH)
        dv_shared_test_pch()
        target_precompile_headers(${name} REUSE_FROM dvtest_pch)
    endif()
    if(A_DEPENDS)
        add_dependencies(${name} ${A_DEPENDS})
    endif()
    # Table rows are named by the test's own name generator: the value printed
    # for a row (raw bytes for a struct) never becomes part of a test's name.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        PROPERTIES LABELS "${A_LABEL}"
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# dv_bench(NAME SOURCES ... LINKS ...)
function(dv_bench name)
    cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_link_libraries(${name} PRIVATE ${A_LINKS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${name} PRIVATE DV_DATA_DIR="${DV_DATA_DIR}" DV_APP_DIR="${DV_APP_DIR}")
endfunction()

option(DV_FUZZ "Build the readers' fuzz targets with libFuzzer (needs clang)" OFF)

# dv_reader_plugin(NAME ID id [ID ...] [SOURCES ...] [LINKS ...] [TEST_LINKS ...]
#                  [FUZZ_ENTRY entry] [CORPUS folder] [PENDING entry ...])
# A reader plug-in in readers/<NAME>: its sources (default src/*.cpp) build
# once into NAME_objects, which the module NAME (in the application
# directory), the tests (tests/*.cpp, label NAME) and the fuzz target
# NAME_fuzz all use, so every layer can be tested without loading the
# module. ID gives the plug-in ids the module serves; the plug-in test
# resolves every entry the contract names for them but the PENDING ones.
# The fuzz target feeds its input to FUZZ_ENTRY: with libFuzzer when
# DV_FUZZ is on and the compiler is clang, else through a plain driver that
# runs the files given (the CORPUS folder, under DV_DATA_DIR unless absolute,
# is run as a test).
function(dv_reader_plugin name)
    cmake_parse_arguments(A "" "FUZZ_ENTRY;CORPUS" "ID;SOURCES;LINKS;TEST_LINKS;PENDING" ${ARGN})
    if(NOT A_ID)
        message(FATAL_ERROR "dv_reader_plugin(${name}): ID is required")
    endif()
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
    endif()
    string(TOUPPER ${name} upper)
    set(fuzzing OFF)
    if(DV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(fuzzing ON)
    endif()

    add_library(${name}_objects OBJECT ${A_SOURCES})
    generate_export_header(${name}_objects
        BASE_NAME ${upper}
        EXPORT_FILE_NAME ${DV_GEN_DIR}/${name}/${name}_export.h)
    target_compile_definitions(${name}_objects PRIVATE ${name}_objects_EXPORTS)
    target_include_directories(${name}_objects
        PUBLIC
            ${CMAKE_CURRENT_SOURCE_DIR}/include
            ${CMAKE_CURRENT_SOURCE_DIR}/src
            ${DV_GEN_DIR})
    target_link_libraries(${name}_objects PUBLIC corvane ${A_LINKS})
    if(fuzzing)
        target_compile_options(${name}_objects PRIVATE -fsanitize=fuzzer-no-link)
    endif()

    add_library(${name} MODULE)
    target_link_libraries(${name} PRIVATE ${name}_objects)
    dv_register_plugin(${name} "${A_ID}" "${A_PENDING}")

    dv_test(${name}_tests LABEL ${name} LINKS ${name}_objects dvtestkit ${A_TEST_LINKS}
        DEPENDS ${name})

    if(A_FUZZ_ENTRY)
        add_executable(${name}_fuzz ${DV_TESTKIT_DIR}/fuzz/FuzzLoad.cpp)
        set_target_properties(${name}_fuzz PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
        target_compile_definitions(${name}_fuzz PRIVATE DV_FUZZ_ENTRY=${A_FUZZ_ENTRY})
        target_link_libraries(${name}_fuzz PRIVATE ${name}_objects dvtestkit)
        if(fuzzing)
            target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
        else()
            target_sources(${name}_fuzz PRIVATE ${DV_TESTKIT_DIR}/fuzz/FuzzDriver.cpp)
        endif()
        if(A_CORPUS AND NOT fuzzing)
            if(NOT IS_ABSOLUTE ${A_CORPUS})
                set(A_CORPUS ${DV_DATA_DIR}/${A_CORPUS})
            endif()
            add_test(NAME ${name}.FuzzCorpus COMMAND ${name}_fuzz ${A_CORPUS})
            set_tests_properties(${name}.FuzzCorpus PROPERTIES LABELS ${name})
        endif()
    endif()
endfunction()
