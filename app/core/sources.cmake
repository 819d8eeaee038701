# The sources of app/core, listed from app/ (included by app/CMakeLists.txt).
# The application core: the state record, preferences and the platform layer. It sits below
# every other application folder and includes nothing from them; where it calls up, it declares
# a hook that the upper layers install at start-up.
set(MIRELO_CORE_SOURCES
    core/applicationcontroller.cpp
    core/applicationcontrollermenus.cpp
    core/applicationcontrollernotespdf.cpp
    core/applicationcontrollerupdate.cpp
    core/applicationhooks.cpp
    core/applicationstate.cpp
    core/applicationstateaccounts.cpp
    core/applicationstateservices.cpp
    core/applicationstatecachedfiles.cpp
    core/applicationstatepermissions.cpp
    core/applicationstatepreferences.cpp
    core/applicationstateshortcuts.cpp
    core/checkednumber.cpp
    core/commandlinecontoller.cpp
    core/customstyle.cpp
    core/tabpages.cpp
    core/embeddedstrings.cpp
    core/encrypter.cpp
    core/filehash.cpp
    core/filelog.cpp
    core/folderreadahead.cpp
    core/filetransferaccount.cpp
    core/hook.cpp
    core/korvalakeychain.cpp
    core/languagefont.cpp
    core/localpath.cpp
    core/magiclinksharetoken.cpp
    core/messagereceiver.cpp
    core/mixpanelcontroller.cpp
    core/platform.cpp
    core/programmodule.cpp
    core/profiler.cpp
    core/servicehooks.cpp
    core/singleapplication.cpp
    core/startup.cpp
    core/stringutilities.cpp
    core/timer.cpp
    core/quitsignals.cpp
    core/wholefile.cpp
    core/workrecord.cpp
)
