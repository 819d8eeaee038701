cmake_minimum_required(VERSION 3.25)

# Run after a test program is linked (mirelo_discover_suites in Mirelo.cmake): lists its cases and
# writes into SUITES_FILE the list `entries`: the name of each suite, or for a suite named in
# PER_CASE_SUITES the name of each of its cases ("Suite.Case"), which the program's CTest include
# file turns into one test each, and the list `counts`: the cases of each entry. Disabled suites
# and cases are left out, as gtest leaves them out.
#   -D TEST_EXECUTABLE=... -D SUITES_FILE=... -D WORKING_DIR=... -D TIMEOUT=...
#   [-D EXTRA_ARGS=...] [-D PER_CASE_SUITES=<suite,suite,...>]
string(REPLACE "," ";" PER_CASE_SUITES "${PER_CASE_SUITES}")
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests ${EXTRA_ARGS}
    WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT ${TIMEOUT}
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
# One entry a suite, or one a case for the suites in PER_CASE_SUITES ("Suite.Case"), and beside
# each its count of cases.
set(entries)
set(counts)
set(suite "")
set(cases)
macro(flush_suite)
    if(suite AND cases)
        if(suite IN_LIST PER_CASE_SUITES)
            foreach(case IN LISTS cases)
                list(APPEND entries "${suite}.${case}")
                list(APPEND counts 1)
            endforeach()
        else()
            list(APPEND entries "${suite}")
            list(LENGTH cases count)
            list(APPEND counts ${count})
        endif()
    endif()
    set(cases)
endmacro()
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
        flush_suite()
        set(suite "${CMAKE_MATCH_1}")
        if(suite MATCHES "(^|/)DISABLED_")
            set(suite "")
        endif()
    elseif(line MATCHES "^  ([^ ]+)")
        set(case "${CMAKE_MATCH_1}")
        if(NOT case MATCHES "^DISABLED_")
            list(APPEND cases "${case}")
        endif()
    endif()
endforeach()
flush_suite()
file(WRITE "${SUITES_FILE}" "set(entries [==[${entries}]==])\nset(counts [==[${counts}]==])\n")
