#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

//! The web engine refuses to start as root with its sandbox on ("Running as root without
//! --no-sandbox is not supported") and then ends the whole process. As Qt documents, a process
//! run as root turns the sandbox off before its web engine starts (QTWEBENGINE_DISABLE_SANDBOX);
//! any other user keeps it. True when it was turned off here.
inline bool disableWebSandboxWhenRoot() {
    if (0 != ::geteuid() || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        return false;
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
    return true;
}
