#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class FullScreenControlButton;
class FullScreenControlImage;
class FullScreenControlText;
class FullScreenControlTimeline;
class QPainter;
class QSinglePointEvent;

//! The control bar over the bottom of the viewer while the main window is full screen:
//! transport, time, loop, speed, version, subtitles, approval, volume and drawing controls, a
//! timeline and their pop-up menus. It paints itself over the viewer's frame and hit-tests the
//! pointer itself; what it takes never reaches the viewer. It shows when the pointer enters
//! the control area and hides "fullscreenControlTime" seconds after the last activity there.
class FullScreenControls : public QObject {
    Q_OBJECT

public:
    //! The main window's members the controls call; they default to the main window's own,
    //! and tests replace them.
    struct MainWindowCalls {
        std::function<void()> stepBack;
        std::function<void()> stepForward;
        std::function<void()> showColourPicker;
        std::function<void()> showComments;
        std::function<void()> toggleSidebar;
        std::function<void()> loop;
        std::function<void()> leaveFullScreen;
        std::function<void(int)> setVolume;
        std::function<void(float)> playbackSpeedChange;
        std::function<void(int)> setActiveDrawingTool;
        std::function<bool()> showApproval;
        std::function<void(int)> updateApproval;
        std::function<void(const QString&)> setupSubtitles;
    };

    //! One pop-up menu: entry 0 is the bottom row.
    struct Menu {
        bool open = false;
        QRectF rect;
        std::vector<FullScreenControlButton*> entries;
    };

    explicit FullScreenControls(QObject* parent = nullptr);
    ~FullScreenControls() override;

    void Paint(QPainter& painter);
    //! Pointer input, mouse or tablet: true when the controls took it.
    bool MousePressEvent(QSinglePointEvent* event);
    bool MouseReleaseEvent(QSinglePointEvent* event);
    bool MouseMoveEvent(QSinglePointEvent* event);
    //! Shows the controls when the pointer is in the control area.
    void CheckShowFullScreen(QSinglePointEvent* event);
    //! Hides the controls once their time is up; keeps the viewer repainting while shown.
    void CheckShowFullScreenTimer();
    void MouseLeaveEvent();
    //! Hides the controls, closes their menus and ends a drag of the in/out handles.
    void HideFullScreenControls();
    //! Redraws the colour swatch from the drawing colour.
    void UpdateColourPickerImage();
    static QPixmap SVGToPixmap(QString path, int width, int height);
    void SetPixmapAndColorForButton(FullScreenControlButton* button, QColor& colour,
                                    QPixmap& pixmap);

    // Menus (fullscreencontrolsmenus.cpp).
    void CloseMenus();
    //! Paints a menu standing on (x, y) and returns the rectangle it covers.
    QRectF RenderMenu(QPainter& painter, int x, int y,
                      std::vector<FullScreenControlButton*>& entries);
    bool MouseEventInMenu(QSinglePointEvent* event);
    //! The approval button, label and plate for the status; the choices become the menu.
    void UpdateApprovalMenu(QString status, std::vector<std::tuple<int, std::string>> choices);
    //! The current item's asset versions become the versions menu and label.
    void BuildMireloVersionsMenu();
    //! The current asset's subtitles become the subtitles menu, when they changed.
    void BuildMireloSubtitlesMenu();

    //! A press on the volume button: where the session allows it, cycles the volume 128, 64,
    //! 0 and back to 128 (from above 64, 1 to 64 and 0) and hands it to the main window's
    //! volume control; otherwise shows the refusal over the viewer. The press is always taken.
    bool VolumeButtonPressed();
    //! The volume a press of the volume button gives.
    static int NextVolume(int volume);

    MainWindowCalls calls;
    //! Whole seconds since the epoch; tests replace it.
    std::function<qint64()> clock;

    bool controlsShown = false;
    qint64 hideAfter = 0;
    QRect controlArea;
    QPoint lastPointerPos;
    QString versionLabel;
    QColor lastDrawingColour;
    QColor approvalColour;
    QString subtitlesMenuKey;

    Menu speedMenu;
    Menu toolsMenu;
    Menu lineSizeMenu;
    Menu timeFormatMenu;
    Menu approvalMenu;
    Menu versionsMenu;
    Menu subtitlesMenu;

    FullScreenControlTimeline* timeline = nullptr;
    FullScreenControlButton* stepBackButton = nullptr;
    FullScreenControlButton* playButton = nullptr;
    FullScreenControlButton* stepForwardButton = nullptr;
    FullScreenControlImage* playBackground = nullptr;
    FullScreenControlButton* loopButton = nullptr;
    FullScreenControlButton* speedButton = nullptr;
    FullScreenControlButton* versionsButton = nullptr;
    FullScreenControlButton* subtitlesButton = nullptr;
    FullScreenControlButton* sidePanelButton = nullptr;
    FullScreenControlButton* commentsButton = nullptr;
    FullScreenControlButton* fullScreenButton = nullptr;
    FullScreenControlButton* timeFormatButton = nullptr;
    FullScreenControlText* timeText = nullptr;
    FullScreenControlButton* approvalButton = nullptr;
    FullScreenControlText* approvalLabel = nullptr;
    FullScreenControlButton* volumeButton = nullptr;
    FullScreenControlImage* menuCell = nullptr;
    FullScreenControlButton* toolButton = nullptr;
    FullScreenControlButton* colourButton = nullptr;
    FullScreenControlButton* lineSizeButton = nullptr;

    QPixmap playIcon;
    QPixmap pauseIcon;
    QPixmap loopIcon;
    QPixmap volumeOffIcon;
    QPixmap volumeMidIcon;
    QPixmap volumeUpIcon;
    QPixmap subtitlesIcon;
    QPixmap noSubtitlesIcon;
    QPixmap checkIcon;
    QPixmap closeIcon;
    QPixmap colourSwatch;
    std::map<int, QPixmap> toolIcons;

private:
    void buildFixedMenus();
    //! The viewer's size and the main window's strip and control bar height below it.
    QSize viewerSize() const;
    int controlHeight() const;
    void recomputeControlArea();
    qint64 now() const;
    void refresh();
    //! Refresh, close every menu and take the event.
    bool finish();
    //! The drawing colour of the settings; invalid when a component is above 255.
    static QColor drawingColour();
    //! The first entry of an open menu under the pointer, or null.
    FullScreenControlButton* entryHit(Menu& menu, QSinglePointEvent* event);
    bool chooseFromMenus(QSinglePointEvent* event, bool& consumed);
    bool toggleMenus(QSinglePointEvent* event);
    void paintLeftGroup(QPainter& painter, int cy);
    void paintRightGroup(QPainter& painter, int cy, int width);
    //! Where a menu's column stands: the bottom-left corner of its bottom row.
    QPoint menuAnchor(const Menu& menu) const;
    void paintOpenMenus(QPainter& painter, std::initializer_list<Menu*> menus);
    void deleteEntries(std::vector<FullScreenControlButton*>& entries);
};
