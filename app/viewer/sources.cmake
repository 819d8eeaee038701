# The sources of app/viewer, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_viewer_SOURCES
    viewer/comparecontroller.cpp
    viewer/glwidget.cpp
    viewer/glwidgetmedia.cpp
    viewer/glwidgetoverlays.cpp
    viewer/glwidgetpaint.cpp
    viewer/viewcontroller.cpp
    viewer/viewerlinks.cpp
    viewer/zoommodifier.cpp
)
# Viewer input, overlays, offscreen renders, frame saves and the 360-degree view; the
# asset-service client they ask for the watermark and comment rights.
list(APPEND MIRELO_APP_viewer_SOURCES
    viewer/glwidgetinput.cpp
    viewer/glwidgetrender.cpp
    viewer/moviemask.cpp
    viewer/video360dialog.cpp
    viewer/video360dialog.ui
    viewer/viewcontrollerdrawing.cpp
    viewer/viewcontrollerinput.cpp
    viewer/viewcontrollersaveframe.cpp
)
