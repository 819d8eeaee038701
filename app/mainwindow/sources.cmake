# The sources of app/mainwindow, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_mainwindow_SOURCES
    mainwindow/mainwindow.cpp
    mainwindow/mainwindow.ui
    mainwindow/mainwindowactions.cpp
    # playback and view commands
    mainwindow/mainwindowcommands.h
    mainwindow/mainwindowhotkeys.cpp
    mainwindow/mainwindowplayback.cpp
    mainwindow/mainwindowview.cpp
    mainwindow/timelinekeypressfilter.cpp
    mainwindow/timelinekeypressfilter.h
    mainwindow/mainwindowcontrolstrip.cpp
    mainwindow/mainwindowdialogs.cpp
    mainwindow/mainwindowrefresh.cpp
    mainwindow/mainwindowservices.cpp
    mainwindow/mainwindownoteexports.cpp
    mainwindow/mainwindowsaveframe.cpp
    mainwindow/windowexcludefromscreencapturefilter.cpp
    mainwindow/mainwindowmenulinks.cpp
    mainwindow/mainwindowstripneighbours.cpp
    mainwindow/mainwindowtimelinestrip.cpp
    mainwindow/mainwindowaudio.cpp
    mainwindow/mainwindowopen.cpp
    mainwindow/mainwindowsidepanel.cpp
    mainwindow/mainwindowclose.cpp
    mainwindow/mainwindowsession.cpp
    # the construction's neighbours: web views, release notes, drawing colour and text, the
    # asset-service placement and subtitles, the sync button
    mainwindow/mainwindowintegration.cpp
    mainwindow/mainwindowdrawing.cpp
    mainwindow/mainwindowassetservice.cpp
    mainwindow/mainwindowsyncbutton.cpp
    mainwindow/pdfprinter.cpp
    mainwindow/pdfprinter.h
    # the program between the Qt application and the event loop, for main and the wiring test
    mainwindow/program.cpp
)
