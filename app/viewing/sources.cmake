# The sources of app/viewing, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_viewing_SOURCES
    viewing/comparedialog.cpp
    viewing/comparedialog.ui
    viewing/ghostingdialog.cpp
    viewing/ghostingdialog.ui
    viewing/maskingdialog.cpp
    viewing/maskingdialog.ui
    viewing/saveframecontroller.cpp
    viewing/saveframeexport.cpp
)
