/*
 * Gives each viewer test a known starting state and small probes into what the controllers did.
 * Set-up clears the colour variables, resets the singletons, makes sure the engine has a context,
 * and hooks a log observer to it; tear-down undoes this and deletes the case's folder. In between,
 * a test writes configurations into that folder, and reads redraw requests from flags of the view
 * controller that each look resets.
 */
#include "tests/app/viewer/viewertestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/media/vlrcontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"

#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cstdlib>

namespace mirelo::viewertest {

namespace {

// Unset both before and after a case, so neither the shell's values nor those a case sets reach
// another one.
const char* const colourVariables[] = {
    "OCIO",
    "MIRELO_DESKTOP_PROFILE_FILEPATH",
    "MIRELO_DESKTOP_OCIO_LOOK",
    "MIRELO_DESKTOP_OCIO_INPUT",
    "MIRELO_DESKTOP_SECONDARY_LUT",
    "MIRELO_DESKTOP_SECONDARY_LUT_ORDER",
};

const char* const testConfigText = R"(ocio_profile_version: 2
search_path: "."
roles:
  default: linear
  scene_linear: linear
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  Main:
    - !<View> {name: Half, colorspace: half}
    - !<View> {name: Raw, colorspace: linear}
  Other:
    - !<View> {name: Raw, colorspace: linear}
looks:
  - !<Look>
    name: warm
    process_space: linear
    transform: !<CDLTransform> {offset: [0.1, 0, 0]}
  - !<Look>
    name: cool
    process_space: linear
    transform: !<CDLTransform> {offset: [0, 0, 0.1]}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: half
    from_scene_reference: !<FileTransform> {src: half.spi1d, interpolation: linear}
  - !<ColorSpace>
    name: sRGB
    from_scene_reference: !<ExponentTransform> {value: [0.5, 0.5, 0.5, 1]}
)";

// Halves every value of 0 to 1.
const char* const halfLutText = R"(Version 1
From 0.0 1.0
Length 2
Components 1
{
    0.0
    0.5
}
)";

} // namespace

void ViewerEnvironment::setUp() {
    for (const char* name : colourVariables) {
        unsetenv(name);
    }
    ResetOcioControllerForTests();
    ResetCompareControllerForTests();
    ResetPlaylistControllerForTests();
    ResetMediaControllerForTests();
    ResetApplicationStateForTests();
    ResetViewerLinksForTests();
    ResetViewControllerForTests();
    _logs.clear();
    // The engine context of the case when it made one, else one of the environment's own.
    VlrController* engine = GetVlrController();
    // A context the case installed beforehand is kept, so the log observed below is the one its
    // players write to.
    if (!engine->GetContext()) {
        _ownContext = vl::system::Context::create();
        engine->SetContext(_ownContext);
    }
    _logContext = engine->GetContext();
    _logObserver = vl::observer::ListObserver<vl::log::Item>::create(
        _logContext->getSystem<vl::log::System>()->observeLog(),
        [this](const std::vector<vl::log::Item>& items) {
            // Messages are appended, so one that is reported in two updates is recorded twice.
            for (const vl::log::Item& item : items) {
                if ("Mirelo Player" == item.prefix) {
                    _logs.push_back(item.message);
                }
            }
        });

    // The random name keeps cases and parallel runs out of each other's files.
    _folder = mirelo::apptest::testHome() + "/viewer-" +
              QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(_folder);
}

void ViewerEnvironment::tearDown() {
    ResetViewControllerForTests();
    // The observer's callback captures this object, so it goes before the contexts.
    _logObserver.reset();
    _logContext.reset();
    // Only a context made here is taken out of the engine controller; one supplied by the case
    // stays installed.
    if (_ownContext) {
        ResetVlrControllerForTests();
        _ownContext.reset();
    }
    ResetCompareControllerForTests();
    ResetOcioControllerForTests();
    ResetPlaylistControllerForTests();
    ResetMediaControllerForTests();
    ResetApplicationStateForTests();
    ResetViewerLinksForTests();
    for (const char* name : colourVariables) {
        unsetenv(name);
    }
    // A case whose set-up ended early has no folder: QDir of the empty path is the working
    // directory, which is not the environment's to remove.
    if (!_folder.isEmpty()) {
        QDir(_folder).removeRecursively();
        _folder.clear();
    }
}

ViewController* ViewerEnvironment::watchRedraws() {
    ViewController* view = GetViewController();
    view->DisplayLinkStop();
    view->zoomBox = QRectF(0.0, 0.0, 1.0, 1.0);
    return view;
}

// Looking consumes the request: after one redraw the first call returns true and a second returns
// false. The zoom box is left as it is.
bool ViewerEnvironment::redrawn() {
    ViewController* view = GetViewController();
    const bool asked = view->DisplayLinkRunning();
    view->DisplayLinkStop();
    return asked;
}

// Reads the zoom box, not the display link, yet stops the link too. To check both, call redrawn()
// first; afterwards it would return false.
bool ViewerEnvironment::redrawnResized() {
    ViewController* view = GetViewController();
    const bool resized = !view->ZoomBoxValid();
    view->zoomBox = QRectF(0.0, 0.0, 1.0, 1.0);
    view->DisplayLinkStop();
    return resized;
}

// The reference is to the live record, so a case can clear it to look only at later messages.
std::vector<std::string>& ViewerEnvironment::engineLog() {
    if (_logContext) {
        _logContext->getSystem<vl::log::System>()->tick();
    }
    return _logs;
}

std::string ViewerEnvironment::defaultConfigPath() {
    return std::string(MIRELO_OCIO_DIR) + "/config.ocio";
}

QString ViewerEnvironment::folder() const {
    return _folder;
}

std::string ViewerEnvironment::writeFile(const QString& name, const std::string& text) const {
    const QString path = _folder + "/" + name;
    // The name may contain subfolders, which are created here; an existing file is overwritten.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path.toStdString();
}

// The lookup table must lie in the same folder as the configuration, which names it without a
// path.
std::string ViewerEnvironment::writeTestConfig() const {
    writeFile("half.spi1d", halfLutText);
    return writeFile("test.ocio", testConfigText);
}

} // namespace mirelo::viewertest
