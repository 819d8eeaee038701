# The sources of app/sidepanel, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_sidepanel_SOURCES
    sidepanel/displaystorelisttable.cpp
    sidepanel/fixedtabwidget.cpp
    sidepanel/fullscreencontrols.cpp
    sidepanel/fullscreencontrols.h
    sidepanel/fullscreencontrolelements.cpp
    sidepanel/fullscreencontrolsmenus.cpp
    sidepanel/fullscreencontroltimeline.cpp
    sidepanel/timelinebar.cpp
    # the side panel: its frame and tabs, then one file per view
    sidepanel/sidebar.cpp
    sidepanel/sidebar.ui
    sidepanel/sidebarannotations.cpp
    sidepanel/sidebarcomments.cpp
    sidepanel/sidebarmediainfo.cpp
    sidepanel/sidebarplaylist.cpp
    sidepanel/sidebartransfer.cpp
    sidepanel/timelinecontainer.cpp
    sidepanel/timelineslider.cpp
    sidepanel/transcribelanguages.cpp
)
