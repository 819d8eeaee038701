# The sources of app/reviewsync, listed from app/ (included by app/CMakeLists.txt).
set(MIRELO_APP_reviewsync_SOURCES
    reviewsync/reviziz.cpp
    reviewsync/unifiedreceive.cpp
    reviewsync/unifiedsend.cpp
)
