# The sources of app/mirelo, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_mirelo_SOURCES
    mirelo/securekeystore.cpp
    mirelo/mirelobrowserdialog.cpp
    mirelo/mirelobrowserdialog.ui
    mirelo/mirelobrowserlocalfiles.cpp
    mirelo/mirelobrowserwidget.cpp
    mirelo/mirelobrowserwidget.ui
    mirelo/mirelobulkuploaderdialog.cpp
    mirelo/mirelobulkuploaderdialog.ui
    mirelo/mirelobulkuploadercell.cpp
    mirelo/mirelobulkuploadercell.ui
    mirelo/mirelobulkuploadermanifest.cpp
    mirelo/mirelobulkuploaderrun.cpp
    mirelo/encoderprocessmanager.cpp
    mirelo/mirelocollectionbrowser.cpp
    mirelo/mirelocollectionbrowser.ui
    mirelo/mirelodomaindialog.cpp
    mirelo/mirelodomaindialog.ui
    mirelo/mirelolistcell.cpp
    mirelo/mirelolistcell.ui
    mirelo/mirelolistsharecell.cpp
    mirelo/mirelolistsharecell.ui
    mirelo/mirelologingdialog.cpp
    mirelo/mirelologingdialog.ui
    mirelo/mirelomessageviewerdialog.cpp
    mirelo/mirelomessageviewerdialog.ui
    mirelo/mirelomountpointdialog.cpp
    mirelo/mirelomountpointdialog.ui
    mirelo/mirelonotificationcell.cpp
    mirelo/mirelonotificationcell.ui
    mirelo/mirelonotificationdatecell.ui
    mirelo/mirelonotificationsdialog.cpp
    mirelo/mirelonotificationsdialog.ui
    mirelo/mirelopreferencesdialog.cpp
    mirelo/mirelopreferencesdialog.ui
    mirelo/mirelopublishnotescell.cpp
    mirelo/mirelopublishnotescell.ui
    mirelo/mirelopublishnotesdialog.cpp
    mirelo/mirelopublishnotesdialog.ui
    mirelo/mirelopublishnotesnamecell.ui
)
list(APPEND MIRELO_APP_mirelo_SOURCES mirelo/mirelo.cpp mirelo/mirelotask.cpp mirelo/mirelosession.cpp
    mirelo/mirelostorages.cpp mirelo/mirelosocketclient.cpp mirelo/mirelosharelinks.cpp
    mirelo/mireloaccount.cpp mirelo/mirelocollections.cpp mirelo/mirelofiles.cpp
    mirelo/mirelosubtitles.cpp mirelo/mirelocomments.cpp mirelo/mirelopublishnotes.cpp
    mirelo/mireloapprovals.cpp mirelo/mirelonotifications.cpp mirelo/mirelopublish.cpp
    mirelo/mireloframesequencepublish.cpp mirelo/mireloagentuploader.cpp
    mirelo/mireloagentnotrunningdialog.cpp mirelo/mireloagentnotrunningdialog.ui)
# The user's shares.
list(APPEND MIRELO_APP_mirelo_SOURCES mirelo/mireloshares.cpp)
list(APPEND MIRELO_APP_mirelo_SOURCES mirelo/mireloadd.cpp mirelo/mirelogateway.cpp
    mirelo/mirelorefresh.cpp mirelo/mirelocollectionadd.cpp)
