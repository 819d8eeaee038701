# The demo files a new user sees: two movies, a picture and a PDF, made at build time beside the
# program (where the main window's demo action looks for them) and installed beside it. The
# movies and the picture come from ffmpeg's own test sources, the PDF from a small generator.
find_program(MIRELO_FFMPEG ffmpeg REQUIRED)
set(MIRELO_DEMO_DIR "${CMAKE_CURRENT_BINARY_DIR}")
set(MIRELO_DEMO_PDF_SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/resources/MakeDemoPdf.py")
set(ffmpeg "${MIRELO_FFMPEG}" -y -v error -nostdin)
# mirelo_demo_movies(<dir> <size of the first> <size of the second> <what they are>)
# The two demo movies, "test_video_1.mov" (24 fps, 10 s) and "test_video_2.mov" (25 fps, 6 s,
# its hue turning), each with a tone, made into <dir> at the given sizes; the multi-player tests
# make smaller ones of their own with it.
function(mirelo_demo_movies dir size1 size2 what)
    set(ffmpeg "${MIRELO_FFMPEG}" -y -v error -nostdin)
    add_custom_command(OUTPUT "${dir}/test_video_1.mov"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
        COMMAND ${ffmpeg} -f lavfi -i testsrc2=size=${size1}:rate=24:duration=10
            -f lavfi -i sine=frequency=440:sample_rate=48000:duration=10
            -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 24 -c:a aac -shortest
            -movflags +faststart "${dir}/test_video_1.mov"
        COMMENT "Making the ${what} test_video_1.mov" VERBATIM)
    add_custom_command(OUTPUT "${dir}/test_video_2.mov"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
        COMMAND ${ffmpeg} -f lavfi -i testsrc=size=${size2}:rate=25:duration=6
            -f lavfi -i sine=frequency=660:sample_rate=48000:duration=6
            -vf hue=H=2*PI*t/6 -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a aac
            -shortest -movflags +faststart "${dir}/test_video_2.mov"
        COMMENT "Making the ${what} test_video_2.mov" VERBATIM)
endfunction()
mirelo_demo_movies("${MIRELO_DEMO_DIR}" 1920x1080 1280x720 "demo movie")
add_custom_command(OUTPUT "${MIRELO_DEMO_DIR}/test_image.jpg"
    COMMAND ${ffmpeg} -f lavfi -i gradients=size=1920x1080:seed=7:nb_colors=5 -frames:v 1
        -q:v 3 "${MIRELO_DEMO_DIR}/test_image.jpg"
    COMMENT "Making the demo picture test_image.jpg" VERBATIM)
add_custom_command(OUTPUT "${MIRELO_DEMO_DIR}/test_pdf.pdf"
    COMMAND /usr/bin/python3 "${MIRELO_DEMO_PDF_SCRIPT}" "${MIRELO_DEMO_DIR}/test_pdf.pdf"
    DEPENDS "${MIRELO_DEMO_PDF_SCRIPT}"
    COMMENT "Making the demo document test_pdf.pdf" VERBATIM)
set(MIRELO_DEMO_FILES
    "${MIRELO_DEMO_DIR}/test_video_1.mov" "${MIRELO_DEMO_DIR}/test_video_2.mov"
    "${MIRELO_DEMO_DIR}/test_image.jpg" "${MIRELO_DEMO_DIR}/test_pdf.pdf")
add_custom_target(mirelo_demo_media ALL DEPENDS ${MIRELO_DEMO_FILES})
install(FILES ${MIRELO_DEMO_FILES} DESTINATION bin)
