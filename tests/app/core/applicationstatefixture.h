#pragma once

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/korvalakeychain.h"
#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Each case starts with no application state, no hooks, no key chain and no stored settings.
class ApplicationStateTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        ResetApplicationStateForTests();
        ResetApplicationHooksForTests();
        ResetKorvalaKeyChainForTests();
        ApplicationState::SetRandomBytesForTests(nullptr);
        qunsetenv("KORVALA_GLOBAL_CONFIG");
        QDir(configFolder()).removeRecursively();
        // Message boxes would block a test: record them instead.
        GetApplicationHooks().showMessage = [](const QString& title, const QString&) {
            messages().push_back(title);
        };
        messages().clear();
    }

    static QString configFolder() {
        return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + "/mirelo";
    }
    static QString userStorePath() { return configFolder() + "/DuruvaDezira.ini"; }
    static QStringList& messages() {
        static QStringList list;
        return list;
    }

    // A fresh application state, as the next run would make it.
    static ApplicationState* nextRun() {
        ResetApplicationStateForTests();
        return GetApplicationState();
    }
};
