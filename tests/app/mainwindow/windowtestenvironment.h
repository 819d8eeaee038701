#pragma once

#include "app/viewer/viewcontroller.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace mirelo::windowtest {

//! Releases the viewer the windows of the tests made, once the last test has run: left to the
//! static destructors, it would reach hook tables that are already gone.
class ReleaseViewerAtEnd : public ::testing::Environment {
public:
    void TearDown() override { ResetViewControllerForTests(); }
};

inline ::testing::Environment* const releaseViewerAtEnd =
    ::testing::AddGlobalTestEnvironment(new ReleaseViewerAtEnd);

//! Empties the settings store before each case: every window saves its preferences when it is
//! destroyed, and the next case's window would load them.
class FreshSettingsPerCase : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
        store.clear();
        store.sync();
    }
};

inline const bool freshSettingsPerCase = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsPerCase);
    return true;
}();

} // namespace mirelo::windowtest
