#pragma once

#include "app/viewer/viewcontroller.h"

#include <gtest/gtest.h>

namespace mirelo::windowtest {

//! Releases the viewer the windows of the tests made, once the last test has run: left to the
//! static destructors, it would reach hook tables that are already gone.
class ReleaseViewerAtEnd : public ::testing::Environment {
public:
    void TearDown() override { ResetViewControllerForTests(); }
};

inline ::testing::Environment* const releaseViewerAtEnd =
    ::testing::AddGlobalTestEnvironment(new ReleaseViewerAtEnd);

} // namespace mirelo::windowtest
