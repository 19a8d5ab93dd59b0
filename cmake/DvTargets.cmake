# Helpers that give every deliverable the same shape: output folder, hidden
# visibility with one export macro per library, tests labelled by deliverable.
include(GenerateExportHeader)

set(DV_GEN_DIR ${CMAKE_BINARY_DIR}/gen)
# Modules only the tests load live apart from the application directory, so
# that the program's folder holds what ships.
set(DV_TEST_MODULE_DIR ${CMAKE_BINARY_DIR}/testmodules)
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
    # Under libFuzzer the libraries carry coverage too, so that a target
    # that meshes and draws is guided by the meshers it reaches.
    if(DV_FUZZING)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# dv_plugin(NAME IDS id ... [SOURCES ...] [LINKS ...]): a run-time loaded
# module found by the plug-in table in the application directory. IDS are the
# plug-in ids it serves in the table; a module that serves none is one of the
# tests' (dv_test_module).
function(dv_plugin name)
    cmake_parse_arguments(A "" "" "IDS;SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    if(NOT A_IDS)
        message(FATAL_ERROR "dv_plugin(${name}): no IDS; a module only tests load is a dv_test_module")
    endif()
    dv_module(${name} A)
    dv_register_plugin(${name} "${A_IDS}" "")
endfunction()

# A module of either kind from the parsed arguments of its caller (prefix
# ${p}_): its sources with the contract first.
macro(dv_module name p)
    set(forward "")
    foreach(key SOURCES LINKS PRIVATE_LINKS)
        if(${p}_${key})
            list(APPEND forward ${key} ${${p}_${key}})
        endif()
    endforeach()
    dv_library(${name} MODULE ${forward})
    dv_plugin_contract(${name})
endmacro()

# dv_test_module(NAME [SOURCES ...] [LINKS ...] [PRIVATE_LINKS ...]): a module
# only the tests load (a stand-in reader, a module of test strings), built
# into the test-module folder; tests name it by its path there
# (DV_TEST_MODULE_DIR "/name.dll"), dvhost finds it there with --modules.
function(dv_test_module name)
    cmake_parse_arguments(A "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    dv_module(${name} A)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${DV_TEST_MODULE_DIR})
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

# dv_test(NAME LABEL label [SOURCES ...] [LINKS ...] [DEPENDS ...] [PCH header ...]
#         [PROPERTIES name value ...])
# Sources default to tests/*.cpp. Test programs are kept out of the
# application directory; DV_DATA_DIR and DV_APP_DIR reach them as macros.
# PCH adds headers of the test's own to the precompiled ones (Qt's, say);
# PROPERTIES are set on each of its tests (RESOURCE_LOCK, say).
function(dv_test name)
    cmake_parse_arguments(A "" "LABEL" "SOURCES;LINKS;DEPENDS;PCH;PROPERTIES" ${ARGN})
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
        DV_TEST_MODULE_DIR="${DV_TEST_MODULE_DIR}"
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
        PROPERTIES LABELS "${A_LABEL}" ${A_PROPERTIES}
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
set(DV_FUZZING OFF)
if(DV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(DV_FUZZING ON)
    # libFuzzer's mark of a fuzz build, in every source of it: the code may
    # then hold a bound lower where a slow but sound input would pass the
    # fuzzer's time per input.
    add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
endif()
# Without a sanitizer's run time only libFuzzer defines the coverage hooks
# the libraries of a fuzz build call: a program of that build that is no
# fuzz target (a seed writer) links DV_FUZZ_HOOKS, libFuzzer's library
# without a main (empty in other builds).
set(DV_FUZZ_HOOKS "")
if(DV_FUZZING AND NOT DV_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER}
        -print-file-name=libclang_rt.fuzzer_no_main-${CMAKE_SYSTEM_PROCESSOR}.a
        OUTPUT_VARIABLE DV_FUZZ_HOOKS OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# Every plug-in's sources see the contract first, so that an entry written
# by hand with another type than the contract's is a conflicting declaration
# and fails to build.
set(DV_PLUGIN_CONTRACT_HEADER ${CMAKE_SOURCE_DIR}/kernel/include/corvane/VcPluginContract.h)
set(DV_PLUGIN_CONTRACT_FLAGS -include ${DV_PLUGIN_CONTRACT_HEADER})
function(dv_plugin_contract target)
    target_compile_options(${target} PRIVATE ${DV_PLUGIN_CONTRACT_FLAGS})
    # What the contract itself includes, for a module that links nothing.
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:dvplatform,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# dv_object_library(NAME [STATIC] [DIR dir] [SOURCES ...] [LINKS ...]
#                   [EXPORT base] [OPEN])
# Sources compiled once for several targets to share (a module and its
# tests, a shared library and its fuzz target): DIR/src/*.cpp by default
# (DIR is the calling folder unless given), position-independent, with
# DIR/include public and DIR/src private (public with OPEN, for tests that
# look at the internals). An OBJECT library, or with STATIC an archive that
# others link. EXPORT makes the export macro <BASE>_EXPORT in
# <base>/<base>_export.h for the classes the sources export. Under libFuzzer
# the sources carry the coverage the fuzz targets are guided by.
function(dv_object_library name)
    cmake_parse_arguments(A "STATIC;OPEN" "DIR;EXPORT" "SOURCES;LINKS" ${ARGN})
    if(NOT A_DIR)
        set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS ${A_DIR}/src/*.cpp)
    endif()
    if(A_STATIC)
        add_library(${name} STATIC ${A_SOURCES})
    else()
        add_library(${name} OBJECT ${A_SOURCES})
    endif()
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(internals PRIVATE)
    if(A_OPEN)
        set(internals PUBLIC)
    endif()
    target_include_directories(${name}
        PUBLIC $<BUILD_INTERFACE:${A_DIR}/include>
        ${internals} $<BUILD_INTERFACE:${A_DIR}/src>)
    if(A_EXPORT)
        string(TOUPPER ${A_EXPORT} upper)
        generate_export_header(${name}
            BASE_NAME ${upper}
            EXPORT_FILE_NAME ${DV_GEN_DIR}/${A_EXPORT}/${A_EXPORT}_export.h)
        target_compile_definitions(${name} PRIVATE ${name}_EXPORTS)
        target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${DV_GEN_DIR}>)
    endif()
    if(A_LINKS)
        target_link_libraries(${name} PUBLIC ${A_LINKS})
    endif()
    if(DV_FUZZING)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# dv_fuzz_target(NAME SOURCES ... [LINKS ...] [INCLUDES ...] [CORPUS folder ...]
#                [TEST name] [LABEL label])
# A fuzz target in build/fuzz: libFuzzer when DV_FUZZ is on and the
# compiler is clang, else the kit's plain driver that runs the files and
# folders it is given, so it always builds; then TEST (NAME.FuzzCorpus by
# default) runs it over the CORPUS folders (under DV_DATA_DIR unless
# absolute).
function(dv_fuzz_target name)
    cmake_parse_arguments(A "" "TEST;LABEL" "SOURCES;LINKS;INCLUDES;CORPUS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_link_libraries(${name} PRIVATE ${A_LINKS})
    if(A_INCLUDES)
        target_include_directories(${name} PRIVATE ${A_INCLUDES})
    endif()
    if(DV_FUZZING)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        return()
    endif()
    target_sources(${name} PRIVATE ${DV_TESTKIT_DIR}/fuzz/FuzzDriver.cpp)
    if(NOT A_CORPUS)
        return()
    endif()
    set(folders "")
    foreach(folder ${A_CORPUS})
        if(NOT IS_ABSOLUTE ${folder})
            set(folder ${DV_DATA_DIR}/${folder})
        endif()
        list(APPEND folders ${folder})
    endforeach()
    if(NOT A_TEST)
        set(A_TEST ${name}.FuzzCorpus)
    endif()
    add_test(NAME ${A_TEST} COMMAND ${name} ${folders})
    # The files of the viewer's readers' targets (readers, VRML, the
    # kernel's own files) are hostile ones, run in the optimised build too:
    # label hostile.
    file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(labels ${A_LABEL})
    if(here MATCHES "^(readers|vrml|kernel)(/|$)")
        list(APPEND labels hostile)
    endif()
    if(labels)
        set_tests_properties(${A_TEST} PROPERTIES LABELS "${labels}")
    endif()
endfunction()

# dv_planted_fuzz_target(NAME SOURCE file ANCHOR text PLANT text
#                        SOURCES ... [LIKE library] [LINKS ...] [INCLUDES ...])
# A fuzz target (libFuzzer builds only) on a copy of SOURCE with PLANT put
# before ANCHOR: a fault that the target must find from its seeds within
# its time (a "planted:" run of tools/testkit/fuzz/run-all.sh). The copy is
# built with SOURCES; with LIKE it takes SOURCE's place in a copy of that
# library instead. Configure fails unless ANCHOR is in SOURCE exactly once,
# so that the check cannot quietly go stale.
function(dv_planted_fuzz_target name)
    if(NOT DV_FUZZING)
        return()
    endif()
    # PARSE_ARGV keeps the semicolons of the code in ANCHOR and PLANT.
    cmake_parse_arguments(PARSE_ARGV 1 A "" "SOURCE;ANCHOR;PLANT;LIKE" "SOURCES;LINKS;INCLUDES")
    get_filename_component(source ${A_SOURCE} ABSOLUTE)
    get_filename_component(folder ${source} DIRECTORY)
    get_filename_component(file ${source} NAME)
    file(READ ${source} text)
    string(FIND "${text}" "${A_ANCHOR}" first)
    string(FIND "${text}" "${A_ANCHOR}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "${name}: the planted fault's place is not once in ${source}")
    endif()
    string(REPLACE "${A_ANCHOR}" "${A_PLANT}${A_ANCHOR}" text "${text}")
    set(planted ${CMAKE_CURRENT_BINARY_DIR}/${name}/${file})
    file(GENERATE OUTPUT ${planted} CONTENT "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    set(sources ${A_SOURCES})
    set(links ${A_LINKS})
    if(A_LIKE)
        get_target_property(like ${A_LIKE} SOURCES)
        list(LENGTH like before)
        list(REMOVE_ITEM like ${source})
        list(LENGTH like after)
        if(before EQUAL after)
            message(FATAL_ERROR "${name}: ${source} is not a source of ${A_LIKE}")
        endif()
        add_library(${name}_lib STATIC ${like} ${planted})
        foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
            set_property(TARGET ${name}_lib PROPERTY ${property}
                $<TARGET_PROPERTY:${A_LIKE},${property}>)
        endforeach()
        set_target_properties(${name}_lib PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_include_directories(${name}_lib PRIVATE ${folder}
            INTERFACE $<TARGET_PROPERTY:${A_LIKE},INTERFACE_INCLUDE_DIRECTORIES>)
        target_link_libraries(${name}_lib PUBLIC $<TARGET_PROPERTY:${A_LIKE},LINK_LIBRARIES>)
        list(APPEND links ${name}_lib)
    else()
        list(APPEND sources ${planted})
    endif()
    dv_fuzz_target(${name} SOURCES ${sources} LINKS ${links} INCLUDES ${A_INCLUDES} ${folder})
endfunction()

# dv_reader_plugin(NAME ID id [ID ...] [FILE_LAYER layer] [SOURCES ...]
#                  [LINKS ...] [TEST_LINKS ...] [FUZZ_ENTRY entry]
#                  [FUZZ_SETUP function file] [CORPUS folder] [PENDING entry ...]
#                  [TEST_ONLY])
# A reader plug-in in readers/<NAME>, in the shape readers/_template/ shows:
#
# - FILE_LAYER: the parser and file model in the folder of that name (its
#   include/, src/, tests/ and fuzz/), a static library LAYER that knows no
#   entity and links nothing; its tests LAYER_tests (label NAME) and its
#   fuzz target LAYER_fuzz (fuzz/*.cpp, run over CORPUS and the seeds as
#   LAYER.FuzzCorpus), and the planted target fuzz/planted.cmake adds;
# - the translator, the entry and the document (src/*.cpp) build once into
#   NAME_objects, which the module NAME (in the application directory), the
#   tests (tests/*.cpp, label NAME; they see src/ and the layer's tests/)
#   and the fuzz target NAME_fuzz all use, so every layer can be tested
#   without loading the module. Every source sees the plug-in contract
#   first.
#
# ID gives the plug-in ids the module serves; the plug-in test resolves
# every entry the contract names for them but the PENDING ones. The fuzz
# target feeds its input to FUZZ_ENTRY, and NAME_draw_fuzz then meshes and
# draws what loads; the CORPUS folder (under DV_DATA_DIR unless absolute)
# and the kept seeds (the reader's fuzz/seeds) are run through both as
# NAME.FuzzCorpus and NAME.DrawFuzzCorpus. With FUZZ_SETUP, both targets
# call `extern "C" void function()` of file (in the reader's folder; it sees
# src/) once before their first input: what the reader's fuzz runs alone
# set, such as a budget that fits the fuzzer's memory and time per input,
# while users keep the reader's own. A TEST_ONLY reader
# (the template) serves its ids in its own tests only: its module is built
# into the test-module folder.
function(dv_reader_plugin name)
    cmake_parse_arguments(A "TEST_ONLY" "FILE_LAYER;FUZZ_ENTRY;CORPUS"
        "ID;SOURCES;LINKS;TEST_LINKS;PENDING;FUZZ_SETUP" ${ARGN})
    if(NOT A_ID)
        message(FATAL_ERROR "dv_reader_plugin(${name}): ID is required")
    endif()
    list(LENGTH A_FUZZ_SETUP setup_items)
    if(NOT setup_items EQUAL 0 AND NOT setup_items EQUAL 2)
        message(FATAL_ERROR "dv_reader_plugin(${name}): FUZZ_SETUP takes a function and a file")
    endif()
    set(here ${CMAKE_CURRENT_SOURCE_DIR})
    set(layer_tests "")
    # Seeds kept in the repository (files other programs wrote, see
    # tools/testkit/fuzz/peer-seeds.sh) serve every target of the reader.
    set(seeds "")
    if(IS_DIRECTORY ${here}/fuzz/seeds)
        set(seeds ${here}/fuzz/seeds)
    endif()
    if(A_FILE_LAYER)
        set(layer ${A_FILE_LAYER})
        set(dir ${here}/${layer})
        if(NOT IS_DIRECTORY ${dir}/src)
            message(FATAL_ERROR "dv_reader_plugin(${name}): no file layer in ${dir}/src")
        endif()
        dv_object_library(${layer} STATIC DIR ${dir})
        set(layer_tests ${dir}/tests)
        file(GLOB sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
        # A layer without tests of its own has no test target (dv_test
        # would take the reader's tests instead).
        if(sources)
            dv_test(${layer}_tests LABEL ${name} SOURCES ${sources} LINKS ${layer} dvtestkit)
        endif()
        if(TARGET ${layer}_tests)
            target_include_directories(${layer}_tests PRIVATE ${dir}/src ${dir}/tests)
        endif()
        file(GLOB sources CONFIGURE_DEPENDS ${dir}/fuzz/*.cpp)
        if(sources)
            dv_fuzz_target(${layer}_fuzz SOURCES ${sources} LINKS ${layer}
                INCLUDES ${dir}/tests CORPUS ${A_CORPUS} ${seeds} TEST ${layer}.FuzzCorpus
                LABEL ${name})
            # The layer's target on a copy of one of its sources with a
            # fault planted, where the layer has one.
            if(EXISTS ${dir}/fuzz/planted.cmake)
                include(${dir}/fuzz/planted.cmake)
            endif()
        endif()
        list(APPEND A_LINKS ${layer})
    endif()

    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS ${here}/src/*.cpp)
    endif()
    dv_object_library(${name}_objects SOURCES ${A_SOURCES} EXPORT ${name} OPEN
        LINKS corvane ${A_LINKS})
    dv_plugin_contract(${name}_objects)

    add_library(${name} MODULE)
    target_link_libraries(${name} PRIVATE ${name}_objects)
    if(A_TEST_ONLY)
        set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${DV_TEST_MODULE_DIR})
    else()
        dv_register_plugin(${name} "${A_ID}" "${A_PENDING}")
    endif()

    dv_test(${name}_tests LABEL ${name} LINKS ${name}_objects dvtestkit ${A_TEST_LINKS}
        DEPENDS ${name})
    if(TARGET ${name}_tests AND layer_tests)
        target_include_directories(${name}_tests PRIVATE ${layer_tests})
    endif()

    if(A_FUZZ_ENTRY)
        set(fuzz_sources ${DV_TESTKIT_DIR}/fuzz/FuzzLoad.cpp)
        set(fuzz_setup "")
        set(fuzz_includes "")
        if(A_FUZZ_SETUP)
            list(GET A_FUZZ_SETUP 0 setup_function)
            list(GET A_FUZZ_SETUP 1 setup_file)
            list(APPEND fuzz_sources ${here}/${setup_file})
            set(fuzz_setup DV_FUZZ_SETUP=${setup_function})
            set(fuzz_includes ${here}/src)
        endif()
        dv_fuzz_target(${name}_fuzz SOURCES ${fuzz_sources} INCLUDES ${fuzz_includes}
            LINKS ${name}_objects dvtestkit CORPUS ${A_CORPUS} ${seeds} TEST ${name}.FuzzCorpus
            LABEL ${name})
        target_compile_definitions(${name}_fuzz PRIVATE DV_FUZZ_ENTRY=${A_FUZZ_ENTRY}
            ${fuzz_setup})
        # Past the load: what loads is meshed and drawn too.
        dv_fuzz_target(${name}_draw_fuzz SOURCES ${fuzz_sources} INCLUDES ${fuzz_includes}
            LINKS ${name}_objects dvtestkit CORPUS ${A_CORPUS} ${seeds}
            TEST ${name}.DrawFuzzCorpus LABEL ${name})
        target_compile_definitions(${name}_draw_fuzz PRIVATE DV_FUZZ_ENTRY=${A_FUZZ_ENTRY}
            DV_FUZZ_DRAW ${fuzz_setup})
    endif()
endfunction()
