#pragma once

#include "app/annotations/displaystore.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"
#include "app/core/encrypter.h"

#include <QByteArray>
#include <QFile>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

//! Every media test starts from fresh application singletons.
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetVlrControllerForTests();
        ResetVexaForTests();
        ResetDisplayStoreForTests();
        ResetShotgunForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }
};

//! Stores a copy of a file encrypted as downloads are, with this run's media key; the plain
//! bytes, or empty when the file cannot be read.
inline QByteArray encryptFileTo(const std::string& plainPath, const std::string& storedPath) {
    QFile in(QString::fromStdString(plainPath));
    if (!in.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    QByteArray bytes = in.readAll();
    QByteArray stored(bytes.size(), 0);
    Encrypter encrypter;
    if (encrypter.EncryptBufferSequential(bytes.data(), bytes.size(), stored.data()) !=
        bytes.size()) {
        return QByteArray();
    }
    std::ofstream(storedPath, std::ios::binary).write(stored.data(), stored.size());
    return bytes;
}
