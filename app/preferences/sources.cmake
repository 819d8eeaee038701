# The sources of app/preferences, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_preferences_SOURCES
    preferences/preferencesdialog.cpp
    preferences/preferencesdialog.ui
    preferences/filetransfertable.cpp
    preferences/preferencesdialogcache.cpp
    preferences/preferencesdialogconnection.cpp
    preferences/preferencesdialoggeneral.cpp
    preferences/preferencesdialognetwork.cpp
    preferences/preferencesdialogshortcuts.cpp
    preferences/preferencesdialogtransfers.cpp
)
