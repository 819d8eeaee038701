# Run after a test program is linked (mirelo_discover_suites in Mirelo.cmake): lists its cases and
# writes the names of its suites into SUITES_FILE as the list `suites`, which the program's CTest
# include file turns into one test per suite. Disabled suites and cases are left out, as gtest
# leaves them out.
#   -D TEST_EXECUTABLE=... -D SUITES_FILE=... -D WORKING_DIR=... -D TIMEOUT=... [-D EXTRA_ARGS=...]
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests ${EXTRA_ARGS}
    WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT ${TIMEOUT}
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites)
set(suite "")
set(has_case FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
        if(suite AND has_case)
            list(APPEND suites "${suite}")
        endif()
        set(suite "${CMAKE_MATCH_1}")
        set(has_case FALSE)
        if(suite MATCHES "(^|/)DISABLED_")
            set(suite "")
        endif()
    elseif(line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
        set(has_case TRUE)
    endif()
endforeach()
if(suite AND has_case)
    list(APPEND suites "${suite}")
endif()
file(WRITE "${SUITES_FILE}" "set(suites [==[${suites}]==])\n")
