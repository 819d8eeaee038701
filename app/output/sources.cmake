# The sources of app/output, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_output_SOURCES
    output/mediaplusaudiodialog.cpp
    output/outputdevicecontroller.cpp
    output/audiochannelitem.cpp
    output/audiochannelsdialog.cpp
    output/audiosyncdialog.cpp
    output/outputdevicedialog.cpp
)
