# The sources of app/colour, listed from app/ (included by app/CMakeLists.txt): the colour
# configuration and its profiles, the grading record, the colour dialogs, the meter and the
# picker. app/CMakeLists.txt adds the default configuration's resources, which it makes.
set(MIRELO_APP_colour_SOURCES
    colour/ociocontroller.cpp
    colour/ociocontrollerprofiles.cpp
    colour/ocioprofile.cpp
    colour/colourpickerbutton.cpp
    colour/colourgluedialog.cpp
    colour/colourmeterdialog.cpp
    colour/colourpickerdialog.cpp
    colour/coloursettings.cpp
    colour/colourconversions.cpp
    colour/colourgluelineedit.cpp
    colour/colourglueconfig.cpp
    colour/colourgluedialogform.cpp
)
