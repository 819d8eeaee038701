#include "browsercatcher.h"

BrowserCatcher::BrowserCatcher() {
    QDesktopServices::setUrlHandler("http", this, "open");
    QDesktopServices::setUrlHandler("https", this, "open");
}

BrowserCatcher::~BrowserCatcher() {
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
}

// The catcher's meta-object code, compiled in this file's unit with the Qt headers it has read
// already, instead of in a unit of its own that reads them again.
#include "moc_browsercatcher.cpp"
