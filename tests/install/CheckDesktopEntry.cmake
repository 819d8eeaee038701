# Installs the build into a temporary prefix and checks that the desktop entry registers the
# player for the program's URL scheme.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix"
    RESULT_VARIABLE r OUTPUT_QUIET)
if(NOT r EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
set(entry "${WORK_DIR}/prefix/share/applications/mirelo-player.desktop")
if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "no desktop entry at ${entry}")
endif()
file(STRINGS "${entry}" lines)
foreach(wanted "[Desktop Entry]" "Type=Application" "Exec=mirelo-player %u"
        "MimeType=x-scheme-handler/duruvadezira;")
    list(FIND lines "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks the line '${wanted}'")
    endif()
endforeach()
if(NOT EXISTS "${WORK_DIR}/prefix/bin/mirelo-player")
    message(FATAL_ERROR "the player is not installed")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
