# Helpers shared by the deliverables' CMakeLists.

# velotta_sources(<out-var> <dir>): every .cpp below <dir>, without its tests/ and testsupport/
# folders.
function(velotta_sources out dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(FILTER found EXCLUDE REGEX "/(tests|testsupport)/")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# velotta_tests(<name> DIR <dir> LIBS <libs...> [OWN_MAIN] [ENVIRONMENT <VAR=value...>]): one
# GoogleTest program from <dir>/*.cpp, registered with ctest as a few shards of its cases, with
# the given variables set. GUI tests run on the offscreen platform at a fixed DPI; a folder whose
# tests need a QApplication writes its own main() and says OWN_MAIN.
function(velotta_tests name)
    if(NOT VELOTTA_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "OWN_MAIN" "DIR" "LIBS;ENVIRONMENT" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp ${T_DIR}/*.h)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    if(NOT T_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # GCC 12 at -O3 raises -Wrestrict inside libstdc++'s std::string concatenation, which the
    # tests use freely to build expected texts; the warning is a known false alarm there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wno-restrict)
    endif()
    target_compile_definitions(${name} PRIVATE
        VELOTTA_BIN_DIR="${VELOTTA_BIN_DIR}"
        VELOTTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        VELOTTA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/data")
    if(VELOTTA_SANITIZE STREQUAL "thread")
        # Under ThreadSanitizer each case runs in a process of its own: in a whole run the
        # sanitizer pairs accesses to stack objects of different cases that reuse one address
        # (clocks and their locks), which no run of the program can make race.
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
            PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96")
        return()
    endif()
    # The program runs whole, its cases shuffled and split over a few processes: a case may
    # depend neither on running alone nor on the cases before it. Each shard shuffles with its
    # own fixed seed, so a failure repeats with the same command.
    set(shards 4)
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
        math(EXPR seed "${shard} + 1")
        add_test(NAME ${name}.${shard}
                 COMMAND ${name} --gtest_shuffle --gtest_random_seed=${seed})
        set(environment QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 GTEST_TOTAL_SHARDS=${shards}
            GTEST_SHARD_INDEX=${shard} ${T_ENVIRONMENT})
        set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT 1800 ENVIRONMENT "${environment}")
    endforeach()
endfunction()

# With VELOTTA_UNITY every target's sources are compiled eight to a translation unit, so that the
# headers they share are read and their inline code emitted once per batch. Sources of one batch
# share their unnamed namespaces; GCC's subobject-linkage warning, meant for unnamed-namespace
# types in headers, is a false alarm when the including file is a batch.
if(VELOTTA_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
endif()

# velotta_bench(<name> SOURCES <files...> LIBS <libs...>): a Google Benchmark program.
function(velotta_bench name)
    if(NOT benchmark_FOUND)
        return()
    endif()
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# velotta_bundle(<name> DIR <folder> [OUTPUT_DIR <dir>]): compiles every file below <folder> into
# the binary Qt resource bundle <dir>/<name>.rcc (default dir ${VELOTTA_BIN_DIR}; target
# <name>_rcc, built by default). Paths in
# the bundle are the files' paths relative to <folder>; the program registers the bundle under
# ":/<name>".
function(velotta_bundle name)
    cmake_parse_arguments(B "" "DIR;OUTPUT_DIR" "" ${ARGN})
    if(NOT B_OUTPUT_DIR)
        set(B_OUTPUT_DIR ${VELOTTA_BIN_DIR})
    endif()
    get_filename_component(dir ${B_DIR} ABSOLUTE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
    list(SORT files)
    set(qrc "<RCC>\n  <qresource prefix=\"/\">\n")
    foreach(file ${files})
        file(RELATIVE_PATH relative ${dir} ${file})
        string(APPEND qrc "    <file alias=\"${relative}\">${file}</file>\n")
    endforeach()
    string(APPEND qrc "  </qresource>\n</RCC>\n")
    set(qrc_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc)
    file(CONFIGURE OUTPUT ${qrc_file} CONTENT "${qrc}" @ONLY)
    set(out ${B_OUTPUT_DIR}/${name}.rcc)
    add_custom_command(OUTPUT ${out}
        COMMAND Qt6::rcc --binary -o ${out} ${qrc_file}
        DEPENDS ${qrc_file} ${files} Qt6::rcc
        COMMENT "Resource bundle ${name}.rcc"
        VERBATIM)
    add_custom_target(${name}_rcc ALL DEPENDS ${out})
endfunction()
