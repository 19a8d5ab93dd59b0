# Helpers that give every deliverable the same shape: output folder, hidden
# visibility with one export macro per library, tests labelled by deliverable.
include(GenerateExportHeader)

set(DV_GEN_DIR ${CMAKE_BINARY_DIR}/gen)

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

# dv_plugin(NAME [SOURCES ...] [LINKS ...]): a run-time loaded module found by
# the plug-in table in the application directory.
function(dv_plugin name)
    dv_library(${name} MODULE ${ARGN})
endfunction()

# dv_program(NAME SOURCES ... [LINKS ...])
function(dv_program name)
    cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINKS})
endfunction()

# dv_test(NAME LABEL label [SOURCES ...] [LINKS ...] [DEPENDS ...])
# Sources default to tests/*.cpp. Test programs are kept out of the
# application directory; DV_DATA_DIR and DV_APP_DIR reach them as macros.
function(dv_test name)
    cmake_parse_arguments(A "" "LABEL" "SOURCES;LINKS;DEPENDS" ${ARGN})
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
    if(A_DEPENDS)
        add_dependencies(${name} ${A_DEPENDS})
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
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
