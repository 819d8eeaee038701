# The sources of app/transfer, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_transfer_SOURCES
    transfer/filetransferaccountselectiondialog.cpp
    transfer/filetransferbrowseauthdialog.cpp
    transfer/filetransferbrowserdialog.cpp
    transfer/filetransferdownloadauthdialog.cpp
    transfer/filetransferuploadauthdialog.cpp
    transfer/downloadcontroller.cpp
    transfer/downloadcontrollerfiles.cpp
    transfer/ordereddownload.cpp
    transfer/multipartdownload.cpp
    transfer/segmenteddownload.cpp
    transfer/hlsdownload.cpp
    transfer/dashdownload.cpp
    transfer/curlframe.cpp
    transfer/curldownload.cpp
    transfer/curlupload.cpp
    transfer/curlbrowser.cpp
    transfer/curlresolvers.cpp
    transfer/uploadcontroller.cpp
    transfer/azureblockuploader.cpp
    transfer/b2nativeuploader.cpp
    transfer/clouduploaderbase.cpp
    transfer/gcsresumableuploader.cpp
    transfer/multipartuploader.cpp
    transfer/s3multipartuploader.cpp
    transfer/windowedfilereader.cpp
    transfer/alicloudfiletransferaccount.cpp
    transfer/bucketrequests.cpp
    transfer/ftpfiletransferaccount.cpp
    transfer/ftpparse.cpp
    transfer/listingpagesreply.cpp
    transfer/s3filetransferaccount.cpp
    transfer/transferaccountkinds.cpp
    transfer/transferaccountswindow.cpp
    transfer/streamremux.cpp
    transfer/transferbrowsercontroller.cpp
    transfer/transferendings.cpp
    transfer/filetransferauthprompt.cpp
    transfer/transferaccountwidget.cpp
    transfer/ftptransferaccountwidget.cpp
    transfer/s3transferaccountwidget.cpp
    transfer/alicloudtransferaccountwidget.cpp
)
# Compiled alone, outside the folder's batches.
set_source_files_properties(transfer/transferaccountswindow.cpp transfer/streamremux.cpp
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
