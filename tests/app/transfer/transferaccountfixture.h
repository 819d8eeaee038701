/*
 * Brackets a test with a reset of the playlist hooks: the base state is set up first, then the
 * hooks are reset and the account kinds installed, and tear-down resets the hooks before the base
 * state goes. Two static helpers turn an account into JSON and JSON into single-line text, so that
 * tests can compare texts.
 */
#pragma once

// The application state of the account tests: nothing stored, the account kinds known.

#include "app/core/filetransferaccount.h"
#include "app/playlist/playlisthooks.h"
#include "app/transfer/transferaccountkinds.h"
#include "tests/app/core/applicationstatefixture.h"

#include <QJsonDocument>

class TransferAccountTest : public ApplicationStateTest {
protected:
    void SetUp() override {
        ApplicationStateTest::SetUp();
        ResetPlaylistHooksForTests();
        InstallTransferAccountKinds();
    }
    void TearDown() override {
        ResetPlaylistHooksForTests();
        ApplicationStateTest::TearDown();
    }

    static QJsonObject record(const FileTransferAccount& account, bool withoutSecrets = false) {
        QJsonObject out;
        account.jsonWrite(out, withoutSecrets);
        return out;
    }
    static QString compact(const QJsonObject& object) {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
};

//! Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
