# Shared helpers for the engine modules, the tests and the benchmarks.
include_guard(GLOBAL)

set(MIRELO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# The linker: lld, else mold, when the system has one; either links the large test programs in a
# quarter of the default linker's time. MIRELO_LINKER names one by hand ("default" keeps the
# compiler's own).
set(MIRELO_LINKER "" CACHE STRING "Linker for -fuse-ld (mold, lld, gold or default); empty picks")
if(NOT MIRELO_LINKER STREQUAL "default")
    include(CheckLinkerFlag)
    set(candidates ${MIRELO_LINKER})
    if(NOT candidates)
        set(candidates lld mold)
    endif()
    foreach(linker IN LISTS candidates)
        string(MAKE_C_IDENTIFIER "MIRELO_HAVE_LD_${linker}" have)
        check_linker_flag(CXX "-fuse-ld=${linker}" ${have})
        if(${have})
            add_link_options("-fuse-ld=${linker}")
            set(MIRELO_FUSE_LD "-fuse-ld=${linker}")
            message(STATUS "Linking with ${linker}")
            break()
        elseif(MIRELO_LINKER)
            message(FATAL_ERROR "The linker ${MIRELO_LINKER} cannot link with this compiler")
        endif()
    endforeach()
endif()

# Debug information goes to one .dwo file beside each object instead of into every program that
# links it: the many test programs that link the application library then link in a fraction of
# the time and take a fraction of the disk. A debugger finds the .dwo files by their paths. Where
# the linker can, it turns the compiler's name tables into one index per program, which a
# debugger reads at start and which is a fifth of their size.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
# The default build optimises and keeps line tables only: backtraces, sanitizer reports and
# profiles still name every function and line, and the tree compiles in three quarters of the
# time full debug information takes. For variables in a debugger, configure with
# -DMIRELO_FULL_DEBUG_INFO=ON (or -DCMAKE_BUILD_TYPE=Debug).
option(MIRELO_FULL_DEBUG_INFO "Full debug information in the optimised build" OFF)
if(NOT MIRELO_FULL_DEBUG_INFO)
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()
check_cxx_compiler_flag(-gsplit-dwarf MIRELO_HAVE_SPLIT_DWARF)
if(MIRELO_HAVE_SPLIT_DWARF)
    add_compile_options(-gsplit-dwarf)
    check_linker_flag(CXX "${MIRELO_FUSE_LD};-Wl,--gdb-index" MIRELO_HAVE_GDB_INDEX)
    if(MIRELO_HAVE_GDB_INDEX)
        add_link_options("-Wl,--gdb-index")
    endif()
endif()

# Test sources are compiled without optimisation and without debug information: they compile
# in half the time, and a failure still names its line (the test framework's macros carry it).
# A test program's unit without line tables compiles in a tenth less time (test_app_mirelo's
# 18.6 s against 16.4-17.3 s). The code under test keeps the build's own flags, and its line
# tables, in its libraries. A sanitizer build keeps the tests' line tables, so that its reports
# name the test's lines too; a Debug build keeps its full debug information everywhere. Every
# test program is position-independent code as Qt's programs must be, so that one precompiled
# header fits the programs with Qt and those without.
# Test fixtures name the first fields of a reply or an option set and leave the rest to their
# defaults, which clang's -Wextra would report for every such value.
if(MIRELO_SANITIZE)
    set(mirelo_test_debug -g1)
else()
    set(mirelo_test_debug -g0)
endif()
set(MIRELO_TEST_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-O0> $<$<NOT:$<CONFIG:Debug>>:${mirelo_test_debug}>
    -fPIC -Wno-missing-field-initializers)
# Where the build's compiler is GCC and clang is at hand, test code is compiled by clang: its
# unoptimised batches then compile in three fifths of the time and half the memory. So is the
# application library (mirelo_app): its optimised batches of Qt-heavy code over a precompiled
# header take four fifths of GCC's processor time (GCC's own is no faster without the header).
# The engine, whose loops the benchmarks measure, and the rest of the application keep the
# build's compiler: clang compiles them no faster. Both compilers share the C++ ABI and the
# standard library. A sanitizer build keeps one compiler, since each compiler links its own
# sanitizer run-time. The build's compiler stays what CMake knows; a launcher set on the
# targets hands their compiles to clang (through the compiler cache where there is one).
option(MIRELO_TEST_CLANG "Compile test code with clang where the build's compiler is GCC" ON)
option(MIRELO_APP_CLANG "Compile the application library with clang where the compiler is GCC" ON)
set(MIRELO_CLANG_LAUNCHER "")
if((MIRELO_TEST_CLANG OR MIRELO_APP_CLANG) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
        AND NOT MIRELO_SANITIZE)
    find_program(MIRELO_CLANGXX NAMES clang++ clang++-14)
    if(MIRELO_CLANGXX)
        set(MIRELO_CLANG_LAUNCHER "${CMAKE_BINARY_DIR}/clang-compiler-launcher")
        set(MIRELO_CLANG_CACHE_LAUNCHER "${CMAKE_CXX_COMPILER_LAUNCHER}")
        configure_file("${CMAKE_CURRENT_LIST_DIR}/clang-compiler-launcher.sh.in"
            "${MIRELO_CLANG_LAUNCHER}" @ONLY
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    endif()
endif()

# mirelo_clang_compiler(<target>)
# The target's own C++ files compile with clang (see above), where the launcher is made.
function(mirelo_clang_compiler target)
    if(MIRELO_CLANG_LAUNCHER)
        set_target_properties(${target} PROPERTIES
            CXX_COMPILER_LAUNCHER "${MIRELO_CLANG_LAUNCHER}" MIRELO_CLANG_COMPILED ON)
    endif()
endfunction()

# mirelo_test_compiler(<target>)
# The compiler of test code (see above) for the target's own files.
function(mirelo_test_compiler target)
    if(MIRELO_TEST_CLANG)
        mirelo_clang_compiler(${target})
    endif()
endfunction()

# mirelo_app_compiler(<target>)
# The compiler of the application library (see above) for the target's own files.
function(mirelo_app_compiler target)
    if(MIRELO_APP_CLANG)
        mirelo_clang_compiler(${target})
    endif()
endfunction()

# GCC collects its garbage each time its heap grew by a part since the last collection; in the
# optimised application's batches that took a tenth of the compile time. Every unit lets the
# heap grow to half a gigabyte first.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(gcc_only "$<NOT:$<BOOL:$<TARGET_PROPERTY:MIRELO_CLANG_COMPILED>>>")
    add_compile_options("$<${gcc_only}:--param=ggc-min-expand=100>"
        "$<${gcc_only}:--param=ggc-min-heapsize=524288>")
endif()

# The headers nearly every test file includes, precompiled once per set and shared by the test
# programs of that set: "plain" for the engine's tests, "qt" for the application's. Only headers
# most files use: every file that includes the set pays for the templates its headers leave to
# instantiate at the end of the file (nlohmann-json, which few test files use, cost a second per
# batch). The application's set holds the application headers that a third to half of its test
# batches include (the state, the controllers, the main window, the clients of the services, the
# local test server): their batches compile in 221-230 s of processor time instead of 260-265 s.
# No header of a set may change with a macro that only some of its targets define, as every
# target takes the header as the set's first target compiled it: Qt's test header, which reads
# each program's own QT_TESTCASE_BUILDDIR, stays out (GCC refused the whole set for it).
set(MIRELO_TEST_PCH_plain
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <future> <map> <memory> <mutex> <optional> <random>
    <set> <sstream> <string> <thread> <vector>)
set(MIRELO_TEST_PCH_qt ${MIRELO_TEST_PCH_plain}
    <QAction> <QApplication> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
    <QImage> <QJsonArray> <QJsonDocument> <QJsonObject> <QMenu> <QMouseEvent> <QPainter>
    <QProcess> <QSettings> <QStandardPaths> <QString> <QStringList> <QThread> <QTimer> <QUrl>
    <QVariant> <QWidget> <QComboBox> <QLabel> <QLineEdit> <QPushButton> <QSslKey> <QTableWidget>
    <QTemporaryDir>
    <app/annotations/displaystore.h> <app/annotations/displaystoreentry.h>
    <app/core/applicationcontroller.h> <app/core/applicationhooks.h> <app/core/applicationstate.h>
    <app/core/servicehooks.h> <app/mainwindow/mainwindow.h> <app/media/mediacontroller.h>
    <app/media/movie.h> <app/mirelo/mirelo.h> <app/playlist/playlistcontroller.h>
    <app/session/vexa.h> <tests/app/support/apptestsupport.h> <tests/fakes/httpstestserver.h>)

# Test programs and test libraries compile their files in batches, each batch one translation
# unit: the test headers are then parsed once per batch instead of once per file, which halves
# the programs' compile time (the four local servers of tests/fakes: 4.4 s of processor time in
# one unit against 13.2 s file by file). Every new test file joins a batch by itself. File-local helpers must so have
# names of their own within their program; a file that cannot share a unit with others (a macro
# of its own, a conflicting using-declaration) sets SKIP_UNITY_BUILD_INCLUSION on itself.
option(MIRELO_TEST_UNITY "Compile the test programs' files in batches" ON)
set(MIRELO_TEST_UNITY_BATCH 32 CACHE STRING "Test files compiled together in one batch")

# mirelo_test_settings(<target> [PCH plain|qt] [CLANG_PCH plain|qt])
# The compile settings of test code. With PCH, a target of the given set: the first one made
# precompiles the set's headers, every later one reuses that header. A shared precompiled header
# needs the same flags everywhere, and a macro defined for the first target must be defined for
# every later one: the first is the set's support library, whose own macros are set on its
# source files only. CLANG_PCH is PCH where clang compiles the test code, for a target that lacks
# some of the set's macros (a peer program has no test framework): clang takes the header
# regardless, and the peer programs compile in three fifths of the time (the multi-player
# programs' support unit 3.3 s of processor time with the header, 5.8 s without); GCC would
# refuse the header, so with GCC they compile without one.
function(mirelo_test_settings target)
    cmake_parse_arguments(ARG "" "PCH;CLANG_PCH" "" ${ARGN})
    if(ARG_CLANG_PCH AND MIRELO_TEST_CLANG AND MIRELO_CLANG_LAUNCHER)
        set(ARG_PCH ${ARG_CLANG_PCH})
    endif()
    target_compile_options(${target} PRIVATE ${MIRELO_WARNINGS} ${MIRELO_TEST_OPTIONS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # In a batch only the batch's own file is the main file, so GCC warns of every test
        # whose fixture a batched file keeps in its unnamed namespace (some 700 in a sanitizer
        # build); each fixture is still its own file's.
        target_compile_options(${target} PRIVATE
            "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:MIRELO_CLANG_COMPILED>>>:-Wno-subobject-linkage>")
    endif()
    mirelo_test_compiler(${target})
    get_target_property(type ${target} TYPE)
    if(MIRELO_TEST_UNITY AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MIRELO_TEST_UNITY_BATCH})
    endif()
    if(NOT ARG_PCH)
        return()
    endif()
    mirelo_shared_pch(${target} test_${ARG_PCH} ${MIRELO_TEST_PCH_${ARG_PCH}})
endfunction()

# mirelo_shared_pch(<target> <set> <header> ...)
# The first target of a set precompiles the headers, every later one reuses that header. GCC
# takes a precompiled header only where every macro defined when it was made is defined alike:
# the first target must so have no macro that a later one lacks.
function(mirelo_shared_pch target set)
    get_property(donor GLOBAL PROPERTY MIRELO_PCH_DONOR_${set})
    if(donor)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
        set_property(GLOBAL PROPERTY MIRELO_PCH_DONOR_${set} ${target})
    endif()
endfunction()

# vl_add_engine_module(<name> [SOURCES ...] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Builds the library target vl_<name> (alias vl::<name>) from the given sources, or, when no
# sources are given, from every .cpp file below the calling folder. Headers are reached as
# <engine/<module>/File.h> from the repository root and installed under include/mirelo.
# The engine's modules compile their files in batches too, which halves their compile time; a
# name local to a file must so be unique within its module. The batches' files are not the main
# file of their unit, which GCC would warn about for every type of an anonymous namespace.
option(MIRELO_ENGINE_UNITY "Compile the engine modules' files in batches" ON)
set(MIRELO_ENGINE_UNITY_BATCH 16 CACHE STRING "Engine files compiled together in one batch")
check_cxx_compiler_flag(-Wno-subobject-linkage MIRELO_HAVE_NO_SUBOBJECT_LINKAGE)
option(MIRELO_APP_UNITY "Compile the application library's files in batches" ON)
set(MIRELO_APP_UNITY_BATCH 32 CACHE STRING "Application files compiled together in one batch")

function(vl_add_engine_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    set(target vl_${name})
    add_library(${target} STATIC ${ARG_SOURCES} ${headers})
    add_library(vl::${name} ALIAS ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    target_compile_options(${target} PRIVATE ${MIRELO_WARNINGS})
    if(MIRELO_ENGINE_UNITY)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MIRELO_ENGINE_UNITY_BATCH})
        if(MIRELO_HAVE_NO_SUBOBJECT_LINKAGE)
            # A C++ warning: GCC's C compiler, for the batches of the C files, does not know it.
            target_compile_options(${target} PRIVATE
                $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
        endif()
    endif()
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>
        $<INSTALL_INTERFACE:include/mirelo>)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(MIRELO_SANITIZE)
        # Code built with the sanitizers links only with their run-time libraries, also in a
        # program built elsewhere against the installed engine.
        target_link_options(${target} INTERFACE -fsanitize=${MIRELO_SANITIZE})
    endif()
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    install(TARGETS ${target} EXPORT MireloEngineTargets
        ARCHIVE DESTINATION lib LIBRARY DESTINATION lib RUNTIME DESTINATION bin)
    install(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/" DESTINATION "include/mirelo/${rel}"
        FILES_MATCHING PATTERN "*.h")
    set_property(GLOBAL APPEND PROPERTY MIRELO_ENGINE_TARGETS ${target})
endfunction()

# mirelo_discover_suites(<target> [EXTRA_ARGS ...] [PER_CASE_SUITES ...]
#                        [PROPERTIES <property> <value> ...])
# One CTest test per GoogleTest suite of the program, named "<Suite>.*", that runs the suite's
# cases in one process (gtest_discover_tests makes one test, and so one process, per case). A
# process start of a program that links the application costs about a tenth of a second of
# processor time in the dynamic loader alone, which a case of a few milliseconds paid each time.
# For suites whose cases pass in any order in one process; those of PER_CASE_SUITES keep one test,
# and one process, a case ("Suite.Case"). The cases are listed after each link, as
# gtest_discover_tests does. One case alone: run the program with --gtest_filter. A run with no
# times of an earlier one (a fresh build folder) starts the suites of most cases first (COST:
# their count of cases), so no long suite is left alone at the end; given COST properties (the
# SERIAL and two-player programs' 100 and 1000) come after the count and win.
function(mirelo_discover_suites target)
    cmake_parse_arguments(ARG "" "" "EXTRA_ARGS;PER_CASE_SUITES;PROPERTIES" ${ARGN})
    set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    # A list would become several arguments of the command.
    string(REPLACE ";" "," per_case "${ARG_PER_CASE_SUITES}")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        BYPRODUCTS "${suites_file}"
        COMMAND "${CMAKE_COMMAND}" "-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            "-DSUITES_FILE=${suites_file}" "-DWORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -DTIMEOUT=60 "-DEXTRA_ARGS=${ARG_EXTRA_ARGS}" "-DPER_CASE_SUITES=${per_case}"
            -P "${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake"
        VERBATIM)
    set(properties "")
    foreach(value IN LISTS ARG_PROPERTIES)
        string(APPEND properties " [==[${value}]==]")
    endforeach()
    file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[${suites_file}]==])
    include([==[${suites_file}]==])
    foreach(entry count IN ZIP_LISTS entries counts)
        if(NOT entry MATCHES [==[[.]]==])
            string(APPEND entry .*)
        endif()
        add_test(\"\${entry}\" [==[$<TARGET_FILE:${target}>]==] \"--gtest_filter=\${entry}\")
        set_tests_properties(\"\${entry}\" PROPERTIES COST \${count}
            WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]${properties})
    endforeach()
else()
    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# vl_add_test(<name> LIBS ... [SOURCES ...] [GL] [REALTIME])
# One GoogleTest program per tested folder; every .cpp of the calling folder when no sources
# are given. Each suite becomes one CTest test (mirelo_discover_suites). GL marks a program
# whose suites draw through OpenGL, some of them 5-20 s on two cores: in a run with no times of
# an earlier one they start before the other suites, so none is left alone at the end. REALTIME
# marks a program whose cases play in real time (sound heard through a sound server): a minute
# and a half of little processor time, so it starts before every other test and the rest of the
# suite runs beside it (run alone at the end, it had kept two cores idle for that time).
function(vl_add_test name)
    cmake_parse_arguments(ARG "GL;REALTIME" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    mirelo_test_settings(${name} PCH plain)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} mirelo_test_support GTest::gmock GTest::gtest_main)
    # Tests never play sound: SDL's dummy driver gives them one silent output device.
    set(properties ENVIRONMENT "MIRELO_TESTDATA_DIR=${MIRELO_TESTDATA_DIR}"
        ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
    if(ARG_GL)
        list(APPEND properties COST 30)
    endif()
    if(ARG_REALTIME)
        # Above the two-player programs' 1000.
        list(APPEND properties COST 10000)
    endif()
    mirelo_discover_suites(${name} PROPERTIES ${properties})
endfunction()

# vl_add_fuzzer(<name> SOURCES ... LIBS ... [SEEDS file-or-folder ...] [PCH <set>] [ROUNDS n])
# With MIRELO_FUZZ a libFuzzer program (the whole tree is then built with the fuzzer's coverage
# and the sanitizers, see the root CMakeLists.txt); otherwise a plain program that runs the
# target over the seed files, over mutations of them and over random inputs, so every fuzz
# target also runs as a quick test. A seed folder gives every file in it; the first folder
# given is where a campaign keeps the reproducers it finds, so the plain runs replay them.
# With PCH, the plain program is of the given set: its headers are the calling folder's
# MIRELO_FUZZ_PCH_<set>, precompiled by the set's first target (see mirelo_shared_pch).
# ROUNDS sets how many mutations of each seed and random inputs the plain program runs (a
# thousand by default), for a target whose inputs may each take a time limit of its own.
function(vl_add_fuzzer name)
    cmake_parse_arguments(ARG "" "PCH;ROUNDS" "SOURCES;LIBS;SEEDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set(seeds)
    set(findings)
    foreach(seed IN LISTS ARG_SEEDS)
        # A seed that is not there would leave the target fuzzing from less than it should,
        # silently.
        if(NOT EXISTS "${seed}")
            message(FATAL_ERROR "Fuzz target ${name}: the seed ${seed} is missing")
        endif()
        if(IS_DIRECTORY "${seed}")
            file(GLOB files CONFIGURE_DEPENDS "${seed}/*")
            list(SORT files)
            list(APPEND seeds ${files})
            if(NOT findings)
                set(findings "${seed}")
            endif()
        else()
            list(APPEND seeds "${seed}")
        endif()
    endforeach()
    if(MIRELO_FUZZ)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        # What the campaign runner (./mirelo.sh fuzz) needs of the target: the program, the
        # folder for its findings and its seeds, one a line.
        list(JOIN seeds "\n" seed_lines)
        file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz-targets/${name}.txt"
            CONTENT "$<TARGET_FILE:${name}>\n${findings}\n${seed_lines}\n")
        if(NOT TARGET mirelo_fuzzers)
            add_custom_target(mirelo_fuzzers)
        endif()
        add_dependencies(mirelo_fuzzers ${name})
    else()
        # Test code as the test programs are: the target's own file without optimisation, the
        # code it feeds keeping the build's flags in its libraries.
        target_compile_options(${name} PRIVATE ${MIRELO_TEST_OPTIONS})
        mirelo_test_compiler(${name})
        if(ARG_PCH)
            mirelo_shared_pch(${name} fuzz_${ARG_PCH} ${MIRELO_FUZZ_PCH_${ARG_PCH}})
        endif()
        # The seed and mutation runner, compiled once for every fuzz target.
        if(NOT TARGET mirelo_fuzz_main)
            add_library(mirelo_fuzz_main STATIC "${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzMain.cpp")
        endif()
        target_link_libraries(${name} PRIVATE mirelo_fuzz_main)
        set(rounds)
        if(ARG_ROUNDS)
            set(rounds "-rounds=${ARG_ROUNDS}")
        endif()
        add_test(NAME fuzz.${name} COMMAND ${name} ${rounds} ${seeds})
        # A thousand mutations of each seed, some targets half a minute on two cores: a run with
        # no times of an earlier one starts them after the window programs (COST 100) and before
        # the suites (their count of cases, under 50), those of most seeds first.
        list(LENGTH seeds seed_count)
        if(seed_count GREATER 49)
            set(seed_count 49)
        endif()
        math(EXPR cost "50 + ${seed_count}")
        set_tests_properties(fuzz.${name} PROPERTIES COST ${cost})
    endif()
endfunction()

# vl_add_benchmark(<name> SOURCES ... LIBS ... [PCH <set>])
# With PCH, a benchmark of the given set: its headers are the calling folder's
# MIRELO_BENCH_PCH_<set>, precompiled by the set's first benchmark (see mirelo_shared_pch: the
# first has only the macros every later one has).
function(vl_add_benchmark name)
    cmake_parse_arguments(ARG "" "PCH" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    if(ARG_PCH)
        mirelo_shared_pch(${name} bench_${ARG_PCH} ${MIRELO_BENCH_PCH_${ARG_PCH}})
    endif()
endfunction()

# vl_generate_files(<dir> COMMAND <command> ...)
# Runs a generator at configure time with the folder to write to given as OUT_DIR in its command,
# then copies into <dir> only the files whose bytes changed. A later configure (every run of the
# README's commands makes one) so leaves the outputs' times alone, and nothing built from them is
# built again.
function(vl_generate_files dir)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    set(scratch "${dir}.new")
    file(REMOVE_RECURSE "${scratch}")
    file(MAKE_DIRECTORY "${scratch}" "${dir}")
    list(TRANSFORM ARG_COMMAND REPLACE "^OUT_DIR$" "${scratch}")
    execute_process(COMMAND ${ARG_COMMAND} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Generating ${dir} failed: ${ARG_COMMAND}")
    endif()
    file(GLOB_RECURSE files RELATIVE "${scratch}" "${scratch}/*")
    foreach(file IN LISTS files)
        get_filename_component(sub "${dir}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${sub}")
        file(COPY_FILE "${scratch}/${file}" "${dir}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${scratch}")
endfunction()

# vl_embed_file(<target> <name> <file>)
# Compiles the bytes of <file> into <target> as vl::embed::<name> and vl::embed::<name>_size.
function(vl_embed_file target name file)
    set(out "${PROJECT_BINARY_DIR}/generated/embed/${name}.cpp")
    add_custom_command(OUTPUT "${out}"
        COMMAND "${CMAKE_COMMAND}" -DINPUT=${file} -DOUTPUT=${out} -DNAME=${name}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
        DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
        COMMENT "Embedding ${file}" VERBATIM)
    target_sources(${target} PRIVATE "${out}")
endfunction()
