#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include <engine/core/Log.h>

class ViewController;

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

    //! A viewer whose redraws are watched from here on (its display link stopped, a zoom box
    //! set): the colour and compare controllers redraw it as they redraw the program's viewer.
    ViewController* watchRedraws();
    //! Whether the watched viewer was asked to redraw since the last look.
    bool redrawn();
    //! Whether it was asked to redraw with a new size (which unsets the zoom box).
    bool redrawnResized();

    //! The messages of the engine log under the application's name since the case began (or
    //! since they were cleared); the log is ticked first, so that the last ones are in.
    std::vector<std::string>& engineLog();

private:
    QString _folder;
    std::vector<std::string> _logs;
    std::shared_ptr<vl::system::Context> _logContext;
    std::shared_ptr<vl::system::Context> _ownContext;
    std::shared_ptr<vl::observer::ListObserver<vl::log::Item>> _logObserver;
};

//! A case in a fresh viewer environment.
class ViewerTest : public ::testing::Test, public ViewerEnvironment {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }
};

} // namespace mirelo::viewertest
