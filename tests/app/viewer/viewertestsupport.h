#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace mirelo::viewertest {

//! Gives a case fresh colour, compare, playlist, media and state singletons, clears the colour
//! environment variables, and records what the controllers hand to the viewer and the engine
//! log.
class ViewerEnvironment {
public:
    void setUp();
    void tearDown();

    //! The built-in default configuration written beside the program.
    static std::string defaultConfigPath();
    //! A fresh folder of this case.
    QString folder() const;
    //! Writes a text file into the case's folder and returns its path.
    std::string writeFile(const QString& name, const std::string& text) const;

    //! A configuration with two displays ("Main" with views "Half" and "Raw", "Other" with
    //! "Raw"), the looks "warm" and "cool", and the colour spaces "linear", "half", "sRGB".
    std::string writeTestConfig() const;

    int redraws = 0;
    int forcedRedraws = 0;
    std::vector<std::string> logs;

private:
    QString _folder;
};

//! A case in a fresh viewer environment.
class ViewerTest : public ::testing::Test, public ViewerEnvironment {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }
};

} // namespace mirelo::viewertest
