#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/platform.h"
#include "app/core/servicehooks.h"
#include "app/core/startup.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/mediapdf.h"
#include "app/media/mediavlr.h"
#include "app/media/movieexport.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"

#include <engine/core/Context.h>
#include <engine/qt/TimelinePlayer.h>

#include "ui_mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

namespace {

MainWindow* cachedMainWindow = nullptr;

} // namespace

MainWindow* getMainWindow() {
    if (!cachedMainWindow) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("MainWindow")) {
                if (auto* window = qobject_cast<MainWindow*>(widget)) {
                    cachedMainWindow = window;
                }
            }
        }
    }
    return cachedMainWindow;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui_MainWindow>()) {
    ui->setupUi(this);
    GetMixPanelController()->initialize(MixPanelController::deploymentToken());
    setupLogging();
    startProtocolHandler();
    // The playlist switches items through the media controller.
    PlaylistHooks& playlistHooks = GetPlaylistHooks();
    playlistHooks.loadMedia = [](unsigned int id, int frame) {
        GetMediaController()->LoadMedia(id, frame);
    };
    playlistHooks.unloadMedia = [](bool redraw) {
        GetMediaController()->UnloadMedia(redraw ? 1 : 0);
    };
    playlistHooks.currentFrame = [] { return GetMediaController()->GetCurrentFrame(); };
    GetPlaylistController()->UpdateAutoSaveTimer();
    // Colour management: the default configuration lies beside the program; the environment's
    // settings are applied over it as the last colour step.
    OcioController* colour = GetOcioController();
    colour->defaultConfigPath =
        (QApplication::applicationDirPath() + "/ocioProfiles/config.ocio").toStdString();
    colour->SetupFromEnviroment();
    // The back ends the media and compare controllers open, and the viewer they redraw.
    GetMediaControllerHooks().makePdfMedia = []() -> MediaBase* { return new MediaPDF; };
    GetCompareController()->SetBackEndFactory([](CompareController::BackEnd kind) -> MediaBase* {
        if (kind == CompareController::BackEnd::PDF) {
            return new MediaPDF;
        }
        return new MediaVlr;
    });
    // Export to a movie draws with the viewer's options.
    GetMovieExportHooks().viewerOptions = [](MovieExportSource& source) {
        source.ocioOptions = GetOcioController()->GetOCIOOptions();
        source.lutOptions = GetOcioController()->GetLUTOptions();
        source.compareOptions = GetCompareController()->compareOptions->get();
    };
    // Only a viewer that exists is redrawn; none is made for it.
    GetViewerLinks().viewUpdated = [](bool force) {
        if (ViewController::instance) {
            ViewController::instance->ViewUpdated(force);
        }
    };
    MediaPDF::Hooks().passwordProtected = [] {
        if (MainWindow* window = getMainWindow()) {
            window->OnPasswordProtectedPDF();
        }
    };
    GetServiceHooks().printHtmlToPdf = [](const QString& pdf, const QString& html,
                                          std::function<void(bool)> done) {
        if (MainWindow* window = getMainWindow()) {
            QString pdfPath = pdf;
            QString htmlPath = html;
            window->PrintHtmlToPdf(pdfPath, htmlPath, std::move(done));
        } else if (done) {
            done(false);
        }
    };
    // A version the download server refuses: the window closes without asking.
    GetServiceHooks().shutDownWithoutConformation = [] {
        if (MainWindow* window = getMainWindow()) {
            window->shutDownWithoutConformation();
        }
    };
    MediaPDF::Hooks().updateForNewFrame = [] {
        if (MainWindow* window = getMainWindow()) {
            window->updateForNewFrame();
        }
    };
    GetApplicationController()->checkForUpdatesAndValidVersion();
    QTimer::singleShot(1, this, [] { GetCommandLineContoller()->RunCommandLineArgs(); });
}

void MainWindow::ReleaseWindowLinks() {
    // Services released after the window is gone must not reach it through the cache.
    if (cachedMainWindow == this) {
        cachedMainWindow = nullptr;
    }
    MediaPDF::Hooks().passwordProtected = nullptr;
    MediaPDF::Hooks().updateForNewFrame = nullptr;
    GetServiceHooks().printHtmlToPdf = nullptr;
    GetServiceHooks().shutDownWithoutConformation = nullptr;
    if (_pdfDone) {
        _pdfDone(false);
    }
}

void MainWindow::PrintHtmlToPdf(QString& pdfPath, QString& htmlPath,
                                std::function<void(bool)> done) {
    if (!_pdfPage) {
        _pdfPage = new QWebEnginePage(this);
        connect(_pdfPage, &QWebEnginePage::loadFinished, this, &MainWindow::pdfLoadFinished);
        connect(_pdfPage, &QWebEnginePage::pdfPrintingFinished, this,
                [this](const QString&, bool success) {
                    if (auto finished = std::move(_pdfDone)) {
                        _pdfDone = nullptr;
                        finished(success);
                    }
                });
    }
    if (auto earlier = std::move(_pdfDone)) {
        earlier(false);
    }
    _pdfPath = pdfPath;
    _pdfDone = std::move(done);
    _pdfPage->load(QUrl::fromLocalFile(htmlPath));
}

void MainWindow::pdfLoadFinished(bool ok) {
    if (!ok) {
        if (auto finished = std::move(_pdfDone)) {
            _pdfDone = nullptr;
            finished(false);
        }
        return;
    }
    _pdfPage->printToPdf(_pdfPath, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                               QMarginsF(15, 15, 15, 15), QPageLayout::Point));
}

std::function<std::optional<QString>(const QString&, const QString&, const QString&)>
    MainWindow::passwordPromptForTests;

void MainWindow::updateForNewFrame() {
    update();
}

void MainWindow::OnPasswordProtectedPDF() {
    QTimer::singleShot(25, this, [this] { _askPdfPassword(); });
}

void MainWindow::_askPdfPassword() {
    const unsigned int id = GetMediaController()->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool valid = playlist->MovieIndexIsValid(id);
    const QString stored = QString::fromStdString(playlist->GetMovie(id)->pdfPassword);
    playlist->UnLock();
    if (!valid) {
        return;
    }
    const QString title = "Password Protected PDF";
    const QString label = stored.isEmpty()
                              ? tr("This PDF is password protected.\nPlease enter its password:")
                              : tr("The password is not correct.\nPlease enter its password:");
    std::optional<QString> answer;
    if (passwordPromptForTests) {
        answer = passwordPromptForTests(title, label, stored);
    } else {
        bool accepted = false;
        const QString text =
            QInputDialog::getText(this, title, label, QLineEdit::Password, stored, &accepted);
        if (accepted) {
            answer = text;
        }
    }
    if (!answer) {
        return;
    }
    playlist->Lock();
    const bool stillValid = playlist->MovieIndexIsValid(id);
    if (stillValid) {
        playlist->GetMovie(id)->pdfPassword = answer->toStdString();
    }
    playlist->UnLock();
    // Loads the item again, at its last displayed frame.
    if (stillValid && GetServiceHooks().loadMovie) {
        GetServiceHooks().loadMovie(id);
    }
}

void MainWindow::vlrLogMessage(std::string message) {
    if (auto context = GetVlrController()->GetContext()) {
        context->log("Mirelo Player", message, vl::log::Type::Message);
    }
}
