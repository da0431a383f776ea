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

# velotta_bundle(<name> DIR <folder> [OUTPUT_DIR <dir>] [IDS <table>] [LAYOUTS <layout.py...>]):
# compiles every file below <folder>, and the dialog and bar templates that
# resources/make_dialogs.py writes from the LAYOUTS (which name their ids from the table), into the binary Qt resource bundle <dir>/<name>.rcc (default dir
# ${VELOTTA_BIN_DIR}; target <name>_rcc, built by default). Paths in the bundle are the files'
# paths relative to <folder>, the templates' "dialogs/<number>.ui"; the program registers the
# bundle under ":/<name>". The templates are written anew whenever a layout or the layout
# language changes.
function(velotta_bundle name)
    cmake_parse_arguments(B "" "DIR;OUTPUT_DIR;IDS" "LAYOUTS" ${ARGN})
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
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
    set(templates "")
    if(B_LAYOUTS)
        velotta_templates(${name} templates "${B_IDS}" ${B_LAYOUTS})
        # The templates kept by hand beside the written ones are checked.
        file(GLOB kept ${dir}/dialogs/*.ui)
        if(kept)
            set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}-kept.checked)
            add_custom_command(OUTPUT ${stamp}
                COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/resources/make_dialogs.py
                        --check ${stamp} ${kept}
                DEPENDS ${kept} ${CMAKE_SOURCE_DIR}/resources/make_dialogs.py
                COMMENT "Checking the kept templates of ${name}"
                VERBATIM)
            list(APPEND templates_checked ${stamp})
        endif()
    endif()
    foreach(file ${templates})
        get_filename_component(template ${file} NAME)
        if(EXISTS ${dir}/dialogs/${template})
            message(FATAL_ERROR "${name}: ${template} is both kept in ${dir} and made by the build")
        endif()
        string(APPEND qrc "    <file alias=\"dialogs/${template}\">${file}</file>\n")
    endforeach()
    string(APPEND qrc "  </qresource>\n</RCC>\n")
    set(qrc_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc)
    file(CONFIGURE OUTPUT ${qrc_file} CONTENT "${qrc}" @ONLY)
    set(out ${B_OUTPUT_DIR}/${name}.rcc)
    add_custom_command(OUTPUT ${out}
        COMMAND Qt6::rcc --binary -o ${out} ${qrc_file}
        DEPENDS ${qrc_file} ${files} ${templates} ${templates_checked} Qt6::rcc
        COMMENT "Resource bundle ${name}.rcc"
        VERBATIM)
    add_custom_target(${name}_rcc ALL DEPENDS ${out})
endfunction()

# velotta_templates(<bundle> <out-var> <table or ""> <layout.py...>): the rule that writes the
# templates of the layouts into the build tree; <out-var> receives their paths.
function(velotta_templates bundle out table)
    set(generator ${CMAKE_SOURCE_DIR}/resources/make_dialogs.py)
    set(language ${CMAKE_SOURCE_DIR}/resources/layouts/layout.py
                 ${CMAKE_SOURCE_DIR}/resources/make_ids.py)
    set(ids "")
    if(table)
        get_filename_component(table ${table} ABSOLUTE)
        set(ids --ids ${table})
        list(APPEND language ${table})
    endif()
    set(layouts "")
    foreach(layout ${ARGN})
        get_filename_component(layout ${layout} ABSOLUTE)
        list(APPEND layouts ${layout})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${generator} ${language}
                 ${layouts})
    execute_process(COMMAND ${Python3_EXECUTABLE} -B ${generator} ${ids} --list ${layouts}
                    OUTPUT_VARIABLE numbers COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[0-9]+" numbers "${numbers}")
    set(made ${CMAKE_CURRENT_BINARY_DIR}/${bundle}-made/dialogs)
    set(templates "")
    foreach(number ${numbers})
        list(APPEND templates ${made}/${number}.ui)
    endforeach()
    add_custom_command(OUTPUT ${templates}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${made}
        COMMAND ${Python3_EXECUTABLE} -B ${generator} ${ids} ${made} ${layouts}
        DEPENDS ${generator} ${language} ${layouts}
        COMMENT "Dialog templates of ${bundle} from their layouts"
        VERBATIM)
    set(${out} ${templates} PARENT_SCOPE)
endfunction()

# velotta_ids(<target>... TABLES <file>... [PRIVATE]): the C++ header "<first table's name>Ids.h"
# of the id tables of one program's bundles (resources/make_ids.py says their form), made in the
# build tree whenever a table changes and put on the targets' include paths (PRIVATE: not on
# those of their users, whose own header names the same kinds). A faulty table stops the
# configuration.
function(velotta_ids)
    cmake_parse_arguments(I "PRIVATE" "" "TABLES" ${ARGN})
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(generator ${CMAKE_SOURCE_DIR}/resources/make_ids.py)
    set(tables "")
    foreach(table ${I_TABLES})
        get_filename_component(table ${table} ABSOLUTE)
        list(APPEND tables ${table})
    endforeach()
    list(GET tables 0 first)
    get_filename_component(name ${first} NAME_WE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tables} ${generator})
    set(dir ${CMAKE_BINARY_DIR}/ids/${name})
    execute_process(COMMAND ${Python3_EXECUTABLE} -B ${generator} ${dir}/${name}Ids.h ${tables}
                    COMMAND_ERROR_IS_FATAL ANY)
    set(scope PUBLIC)
    if(I_PRIVATE)
        set(scope PRIVATE)
    endif()
    foreach(target ${I_UNPARSED_ARGUMENTS})
        target_include_directories(${target} ${scope} ${dir})
    endforeach()
endfunction()

# velotta_manual(<name> DIR <folder> HELP_FILE <path>): copies the manual's pages below <folder>
# into the folder of the help file <path> ("<dir>/Velotta.hlp" gives "<dir>/Velotta.help/"),
# again whenever a page changes (target <name>_manual, built by default).
function(velotta_manual name)
    cmake_parse_arguments(M "" "DIR;HELP_FILE" "" ${ARGN})
    get_filename_component(dir ${M_DIR} ABSOLUTE)
    get_filename_component(folder ${M_HELP_FILE} DIRECTORY)
    get_filename_component(base ${M_HELP_FILE} NAME_WE)
    file(GLOB_RECURSE pages CONFIGURE_DEPENDS ${dir}/*)
    set(outputs "")
    foreach(page ${pages})
        file(RELATIVE_PATH relative ${dir} ${page})
        set(out ${folder}/${base}.help/${relative})
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E copy ${page} ${out}
            DEPENDS ${page}
            VERBATIM)
        list(APPEND outputs ${out})
    endforeach()
    add_custom_target(${name}_manual ALL DEPENDS ${outputs} COMMENT "Manual ${base}.help")
endfunction()
