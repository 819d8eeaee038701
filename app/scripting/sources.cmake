# The sources of app/scripting, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_scripting_SOURCES
    scripting/browserform.cpp
    scripting/codeeditor.cpp
    scripting/httplistener.cpp
    scripting/jscriptcontroller.cpp
    scripting/webenginecheck.cpp
    scripting/webmodule.cpp
    scripting/webservercontroller.cpp
    scripting/codeoutput.cpp
    scripting/findandreplacedialog.cpp
    scripting/pythonthread.cpp
    scripting/scriptdialog.cpp
    scripting/scriptdialogwindow.cpp
)
# The seven built-in script modules and their registration: they include pybind11 and Python
# before any Qt header, so they build apart from the application's batches and precompiled Qt
# headers, in one batch of their own (see mirelo_script_modules below).
set(MIRELO_SCRIPT_MODULE_SOURCES
    scripting/privatepythoncommands.cpp
    scripting/publicpythonannotationcommands.cpp
    scripting/publicpythonappcommands.cpp
    scripting/publicpythonmediaitem.cpp
    scripting/publicpythonorvanecommands.cpp
    scripting/publicpythonplaylistcommands.cpp
    scripting/publicpythonsessioncommands.cpp
    scripting/scriptmodules.cpp
)
