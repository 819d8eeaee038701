# Fails when a source file of the project differs from what clang-format makes of it.
file(GLOB_RECURSE files
    "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp" "${ROOT}/app/*.h" "${ROOT}/app/*.cpp"
    "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp" "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp"
    "${ROOT}/tools/*.h" "${ROOT}/tools/*.cpp")
list(FILTER files EXCLUDE REGEX "/build[^/]*/")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Files need clang-format:\n${errors}")
endif()
