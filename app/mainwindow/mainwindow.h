#pragma once

#include <QMainWindow>

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

class Ui_MainWindow;
class QAction;
class QActionGroup;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class QWidgetAction;
class VolumeWidget;

namespace opentime {
class RationalTime;
} // namespace opentime

namespace vl {
namespace qtwidget {
class TimelineWidget;
} // namespace qtwidget
namespace ui {
class Style;
} // namespace ui
} // namespace vl

//! One action of the menus that the refresh enables and disables: by whether the user may
//! control playback and whether a media item is current (both when both are set, neither:
//! always enabled).
struct ActionContext {
    QString actionName;
    bool needsControl = false;
    bool needsMedia = false;
};

//! The main window. Built so far: the form with its widget tree, menus and actions, the URL
//! hand-over and the command-line run from the event loop, and the clean-up of the run's
//! temporary folder.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    //! Replaces the action-context list with its fixed records (70, in the menu refresh's order).
    void BuildActionContextList();

    //! The form: every action, menu and widget under its object name.
    std::unique_ptr<Ui_MainWindow> ui;
    //! Empty until the first menu refresh builds it.
    std::vector<ActionContext> actionContextList;

    //! Writes a message to the engine log through the engine context, under the prefix
    //! "Mirelo Player". It needs no window, so back ends log the same way before the window
    //! exists and in tests.
    static void vlrLogMessage(std::string message);
    // What the viewer calls, doing the least until the window is built.
    //! Which page the viewer stack shows: 1 the viewer.
    int getRenderTarget() const { return 1; }
    //! Marks the window as closing without its confirmation questions.
    void shutDownWithoutConformation() { closingWithoutConfirmation = true; }
    bool closingWithoutConfirmation = false;

    //! Returns at once; 25 ms later asks for the password of the current item's PDF (pre-filled
    //! with the stored one, which is then known to be wrong), stores the answer in the item and
    //! loads the item again.
    void OnPasswordProtectedPDF();
    //! Loads the HTML file into the hidden web page and prints it to the PDF path (portrait A4,
    //! margins of 15 points) once loaded; returns before the PDF exists. `done` learns whether
    //! the PDF was written.
    void PrintHtmlToPdf(QString& pdfPath, QString& htmlPath,
                        std::function<void(bool written)> done = {});

    //! Marks the window for a frame update.
    void updateForNewFrame();

    //! Test only: answers the password prompt instead of the dialog (no answer: cancelled).
    static std::function<std::optional<QString>(const QString& title, const QString& label,
                                                const QString& text)>
        passwordPromptForTests;

    //! Set at the start of the close handling; pictures finished by worker threads are dropped
    //! from then on.
    bool closing = false;

    // control strip and timeline strip (mainwindowcontrolstrip.cpp, mainwindowtimelinestrip.cpp)
public:
    //! Gives the control strip its icons, style sheets, action groups with their drop-down
    //! menus, the volume control and the fonts.
    void setupControlStrip();
    //! Makes the engine timeline strip: hidden, showing the first track only, in the fixed page.
    void setupTimelineStrip();
    //! Installs the application controller's menu hooks and the links that rebuild the menus,
    //! hand new players to the timeline strip and refresh it.
    void installMenuAndTimelineLinks();
    //! The media controller's refreshes of the strip and the menus ("allMenus", "layersMenu",
    //! "timeline", "timelineWidgetVisibility"); false for any other name.
    bool refreshStripAndMenus(const char* what);
    //! Puts the viewer stack and the timeline strip into the fixed page (a track list is
    //! given) or the splitter (all tracks).
    void UpdateTimelineLayout();
    //! Pushes the timeline preferences and the viewer's colour options into the strip.
    void updateTimelineWidgetSettings();
    //! Shows either the plain timeline slider or the engine timeline strip.
    void updateTimelineWidgetVisibility();
    bool IsTimelineWidgetVisible() const;
    //! Repaints the timeline slider and its container.
    void UpdateTimeline();

public slots:
    void on_visualTimelineToolButton_clicked();
    void on_actionEdit_Timeline_triggered(bool on);
    void on_actionEdit_Associated_Clips_triggered(bool on);
    //! A time scrubbed on the strip moves engine media to its frame; other media ignore it.
    void timelineWidgetTimeScrubbed(const opentime::RationalTime& time);

public:
    QIcon playIcon;
    QIcon pauseIcon;
    QIcon loopIcon;
    QIcon pingPongIcon;
    QIcon onceIcon;
    QActionGroup* timeCodeIconActionGroup = nullptr;
    QActionGroup* timeCodeTextActionGroup = nullptr;
    QActionGroup* playbackActionGroup = nullptr;
    QActionGroup* drawingToolsActionGroup = nullptr;
    QActionGroup* lineSizeActionGroup = nullptr;
    //! The drawing-tool button's icon of each tool, by tool id.
    QList<QIcon> drawingToolIcons;
    //! Owned by `volumeAction` once it is put into it.
    VolumeWidget* volumeWidget = nullptr;
    QWidgetAction* volumeAction = nullptr;
    //! Null when there is no engine context to draw it with.
    vl::qtwidget::TimelineWidget* timelineWidget = nullptr;
    std::shared_ptr<vl::ui::Style> timelineStyle;

    // neighbours the strips call, built by the playback commands, the sync session and the
    // asset-service features (mainwindowstripneighbours.cpp: the least until those land)
public:
    void UpdateLoopPingPongIcon();
    QActionGroup* makeTimecodeMenuActionGroup();
    void UpdateShareButton();
    void UpdateUserButton();
    void UpdateMireloApproval();
    void UpdateBannerText();
    //! 96 over the window's logical horizontal dots per inch.
    float GetFontScale() const;

public slots:
    void playbackActionGroup_triggered(QAction* action);
    void drawingToolsActionGroup_triggered(QAction* action);
    void lineSizeActionGroup_triggered(QAction* action);
    void onPlaybackSpeedChange(QAction* action);

    // viewer pages (made by the construction; declared here until it lands)
public:
    QWidget* timelinePage = nullptr;
    QVBoxLayout* timelinePageLayout = nullptr;
    QSplitter* timelineSplitter = nullptr;
    QStackedWidget* viewerStack = nullptr;

protected:
    //! Stops every waveform thread before the window goes.
    void closeEvent(QCloseEvent* event) override;

private:
    void _askPdfPassword();
    void pdfLoadFinished(bool ok);

    class QWebEnginePage* _pdfPage = nullptr;
    QString _pdfPath;
    std::function<void(bool)> _pdfDone;
};

//! The main window: the top-level widget named "MainWindow", found on first use and cached
//! until that window is destroyed; null while there is none.
MainWindow* getMainWindow();
