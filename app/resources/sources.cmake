# The sources of app/resources, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_resources_SOURCES
    resources/media.qrc
    resources/mirelo_media.qrc
    resources/scripts.qrc
)
