// The control strip below the viewer: state icons, the time display, the action groups behind
// the drop-down buttons, the style sheets, the volume control and the fonts.
#include "app/mainwindow/mainwindow.h"

#include "app/annotations/undoredomanager.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/dialogs/volumewidget.h"
#include "app/media/mediacontroller.h"
#include "app/colour/ociocontroller.h"

#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Red, green, blue and alpha of the round buttons' border.
const char* const borderColour = "54,59,65,255";
// Shared by the drawing tool, line size and speed menus.
const char* const dropDownMenuStyle =
    "QMenu::item {     padding:9px 20px 9px 18px; } QMenu::icon {     padding:0px 0px 0px 28px; }";
// Removes the small arrow that Qt draws on a tool button that has a menu.
const char* const noMenuIndicatorStyle = "QToolButton::menu-indicator { image:none; } ";
// A complete colour value, joined into the sheets as text, unlike the "r,g,b" lists that are
// filled into rgb(%1).
const char* const darkButtonBackground = "#292929";

// One entry of the drawing tool menu. The text is only marked for translation here and is looked
// up with tr() when the action is made; the id travels as the action's data and is also the tool's
// index in drawingToolIcons.
struct DrawingToolChoice {
    const char* text;
    int id;
    const char* icon;
};

// In the order of the drop-down menu.
const DrawingToolChoice drawingTools[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Brush"), 0, ":/Resources/annotation_brush.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Arrow"), 1, ":/Resources/annotation_arrow.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Circle"), 8, ":/Resources/annotation_circle.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Rectangle"), 2, ":/Resources/annotation_rectangle.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Line"), 6, ":/Resources/annotation_line.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Cross"), 10, ":/Resources/annotation_cross.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Text"), 3, ":/Resources/annotation_text.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Laser"), 7, ":/Resources/annotation_laser.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Zoom"), 4, ":/Resources/zoom.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Select"), 9, ":/Resources/annotation_move.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "Eye Dropper"), 5, ":/Resources/colourpicker.svg"},
};

// Each row is a label and its icon. Widths double from row to row, so row n is 2 to the power n
// pixels: row 3 is 8px with line_size3.
const char* const lineSizes[][2] = {
    {QT_TRANSLATE_NOOP("MainWindow", "1px"), ":/Resources/line_size0.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "2px"), ":/Resources/line_size1.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "4px"), ":/Resources/line_size2.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "8px"), ":/Resources/line_size3.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "16px"), ":/Resources/line_size4.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "32px"), ":/Resources/line_size5.svg"},
    {QT_TRANSLATE_NOOP("MainWindow", "64px"), ":/Resources/line_size6.svg"},
};

// All are multiples of 0.25 and so exact as floats, which the equality test against the current
// rate depends on.
const float playbackSpeeds[] = {0.25F, 0.5F, 0.75F, 1.F, 1.25F, 1.5F, 1.75F, 2.F};

QString roundBorderStyle() {
    return QString("QToolButton {     border-width:1px;     border-radius:16px;     "
                   "border-style:solid;     border-color:rgba(%1); }")
        .arg(borderColour);
}

// The QWidget selector also matches the widgets inside the box, except where their own style sheet
// says otherwise.
QString boxStyle(const char* colour) {
    return QString("QWidget {     border-width:1px;     border-radius:8px;     "
                   "background-color:rgb(%1); }")
        .arg(colour);
}

QString flatToolButtonStyle(const char* colour) {
    return QString("QToolButton {    border-width:1px;   border-radius:8px;    "
                   "background-color:rgb(%1); }QToolButton::menu-indicator { image:none; } ")
        .arg(colour);
}

QString flatPushButtonStyle(const char* colour) {
    return QString("QPushButton {    border-width:1px;   border-radius:8px;    "
                   "padding-right:6px; padding-left:6px;    background-color:rgb(%1); }")
        .arg(colour);
}

//! A menu holding the group's actions, in their order.
QMenu* menuOf(QActionGroup* group, QWidget* parent) {
    // The parent owns the menu, which is needed because a tool button does not take ownership of a
    // menu set on it. The menu merely lists the actions; exclusivity and the triggered signal stay
    // with the group.
    auto* menu = new QMenu(parent);
    menu->addActions(group->actions());
    return menu;
}

} // namespace

// Builds the strip once per window, after the ui object exists. The state icons come first because
// the loop button, the once and loop actions and the play button take theirs from them. Each
// drop-down follows the same path: make the actions, check the initial one, put them in a menu,
// then connect a single handler to the group or the menu. A second run would create the groups and
// menus again and enlarge the banner font once more.
void MainWindow::setupControlStrip() {
    // State icons, then the loop button shows the current loop mode.
    pauseIcon = QIcon(":/Resources/player_pause.svg");
    playIcon = QIcon(":/Resources/player_play.svg");
    loopIcon = QIcon(":/Resources/player_loop.svg");
    pingPongIcon = QIcon(":/Resources/player_loop_pingpong.svg");
    onceIcon = QIcon(":/Resources/onceenabled.svg");
    UpdateLoopPingPongIcon();
    GetApplicationController();
    GetUndoRedoManager()->clear();

    // Time display: an icon button and a text button, each with its own group.
    timeCodeIconActionGroup = makeTimecodeMenuActionGroup();
    ui->timeCodeToolButtonIcon->setMenu(menuOf(timeCodeIconActionGroup, this));
    ui->timeCodeToolButtonIcon->setIcon(QIcon(":/Resources/player_time_format.svg"));
    timeCodeTextActionGroup = makeTimecodeMenuActionGroup();
    ui->timeCodeToolButtonText->setMenu(menuOf(timeCodeTextActionGroup, this));
    ui->timeCodeToolButtonIcon->setStyleSheet(noMenuIndicatorStyle);
    ui->timeCodeToolButtonText->setStyleSheet(noMenuIndicatorStyle);

    ui->toolButtonOrvaneInfo->setStyleSheet(roundBorderStyle());
    ui->toolButtonOrvaneNotes->setStyleSheet(roundBorderStyle());
    // The arg() call binds to the last string only, before the pieces are joined, so %1 must stay
    // in that part.
    ui->toolButtonCopyKeyToClipboard->setStyleSheet(
        QString("QToolButton {     background-color:") + darkButtonBackground +
        QString(";     border-width:1px;     border-radius:16px;     border-style:solid;     "
                "border-color:rgba(%1); } QToolButton::menu-indicator { image:none; } ")
            .arg(borderColour));

    // Once or loop.
    playbackActionGroup = new QActionGroup(this);
    playbackActionGroup->setExclusive(true);
    QAction* once = playbackActionGroup->addAction(onceIcon, tr("Once"));
    once->setCheckable(true);
    QAction* loop = playbackActionGroup->addAction(loopIcon, tr("Loop"));
    loop->setCheckable(true);
    // setChecked() does not emit triggered, so setting the initial choice runs no handler, here or
    // in the groups below.
    once->setChecked(true);
    connect(playbackActionGroup, &QActionGroup::triggered, this,
            &MainWindow::playbackActionGroup_triggered);
    // Called again because the playback group and its two actions exist only from here on.
    UpdateLoopPingPongIcon();

    // Drawing tools.
    drawingToolsActionGroup = new QActionGroup(this);
    drawingToolsActionGroup->setExclusive(true);
    // Sized by the number of tools but indexed by id, so the ids must be exactly 0 to count - 1
    // without gaps or repeats. The eleven tools use 0 to 10 in mixed order; a twelfth would have
    // to take 11, as a larger id would write past the end.
    std::vector<QIcon> iconsById(std::size(drawingTools));
    for (const DrawingToolChoice& tool : drawingTools) {
        const QIcon icon(tool.icon);
        QAction* action = drawingToolsActionGroup->addAction(icon, tr(tool.text));
        action->setCheckable(true);
        // Menu position and id differ: Circle is third in the menu but has id 8, so a picked tool
        // has to be identified by this data.
        action->setData(tool.id);
        iconsById[static_cast<size_t>(tool.id)] = icon;
    }
    UpdateShareButton();
    drawingToolsActionGroup->actions().first()->setChecked(true);
    QMenu* toolsMenu = menuOf(drawingToolsActionGroup, this);
    toolsMenu->setStyleSheet(dropDownMenuStyle);
    ui->drawingToolsToolButton->setMenu(toolsMenu);
    connect(drawingToolsActionGroup, &QActionGroup::triggered, this,
            &MainWindow::drawingToolsActionGroup_triggered);
    drawingToolIcons = QList<QIcon>(iconsById.begin(), iconsById.end());
    // Index 0 is the brush, which is also the first menu entry checked above; the button and the
    // menu agree only while the brush keeps both places.
    ui->drawingToolsToolButton->setIcon(drawingToolIcons.at(0));
    ui->drawingToolsToolButton->setStyleSheet(
        QString("QToolButton {     background-color:") + darkButtonBackground +
        QString(";     border-width:2px;     border-radius:8px;     border-style:solid;     "
                "border-color:rgb(%1);     background-color:rgb(%2); } "
                "QToolButton::menu-indicator { image:none; } ")
            .arg("71,71,71", "55,55,55"));

    for (QWidget* box : {ui->shareBorderWidget, ui->timeControlsBorderWidget,
                         ui->drawingToolsBorderWidget, ui->approvalBorderWidget}) {
        box->setStyleSheet(boxStyle("55,55,55"));
    }
    ui->toolButton_approval->setStyleSheet(flatToolButtonStyle("71,71,71"));
    UpdateMireloApproval();

    // Line sizes.
    lineSizeActionGroup = new QActionGroup(this);
    lineSizeActionGroup->setExclusive(true);
    for (const auto& size : lineSizes) {
        // Unlike the drawing tools, these actions carry no data, so the size is known only from an
        // action's text or its place in the group.
        QAction* action = lineSizeActionGroup->addAction(QIcon(size[1]), tr(size[0]));
        action->setCheckable(true);
    }
    lineSizeActionGroup->actions().first()->setChecked(true);
    QMenu* sizesMenu = menuOf(lineSizeActionGroup, this);
    sizesMenu->setStyleSheet(dropDownMenuStyle);
    ui->lineSizeToolButton->setMenu(sizesMenu);
    ui->lineSizeToolButton->setIcon(QIcon(":/Resources/annotation_brushsize.svg"));
    connect(lineSizeActionGroup, &QActionGroup::triggered, this,
            &MainWindow::lineSizeActionGroup_triggered);

    // A braced list in a range loop needs a single element type; the casts let pointers to
    // different widget classes share it.
    for (QWidget* button : {static_cast<QWidget*>(ui->pushButton_sync),
                            static_cast<QWidget*>(ui->pushButton_visitShare),
                            static_cast<QWidget*>(ui->pushButton_shareLink),
                            static_cast<QWidget*>(ui->pushButton_participants)}) {
        button->setStyleSheet(flatPushButtonStyle("71,71,71"));
    }
    for (QToolButton* button :
         {ui->toolButton_speed, ui->toolButton_versions, ui->toolButton_subtitles}) {
        button->setStyleSheet(flatToolButtonStyle("71,71,71"));
    }

    // Playback speeds: no group, the one equal to the current rate is checked.
    auto* speedMenu = new QMenu(this);
    const float rate = GetMediaController()->playbackRate;
    for (const float speed : playbackSpeeds) {
        // The number is printed in its shortest form, giving "0.25x" and "1x".
        auto* action = new QAction(QString("%1x").arg(speed), speedMenu);
        action->setCheckable(true);
        action->setData(speed);
        // A rate outside the list, such as 1.1, leaves every entry unchecked.
        action->setChecked(speed == rate);
        speedMenu->addAction(action);
    }
    speedMenu->setStyleSheet(dropDownMenuStyle);
    ui->toolButton_speed->setMenu(speedMenu);
    // One connection serves all entries: the menu's signal passes the picked action, whose data
    // holds the speed.
    connect(speedMenu, &QMenu::triggered, this, &MainWindow::onPlaybackSpeedChange);

    // The path is taken from the folder of the executable, so it does not depend on the working
    // directory.
    GetOcioController()->defaultConfigPath =
        (QApplication::applicationDirPath() + "/ocioProfiles/config.ocio").toStdString();

    UpdateUserButton();
    for (QWidget* label : {static_cast<QWidget*>(ui->label_bannerType),
                           static_cast<QWidget*>(ui->label_bannerName)}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back. Keeping the size
        // while hidden stops the neighbouring widgets from moving when a banner label disappears.
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    UpdateBannerText();

    ui->fullscreenButton->setIcon(QIcon(":/Resources/player_view_full.svg"));
    ui->toolButtonOrvaneInfo->setIcon(QIcon(":/Resources/info.svg"));
    ui->toolButtonOrvaneNotes->setIcon(QIcon(":/Resources/chat_bubble.svg"));
    ui->toolButtonVolume->setIcon(QIcon(":/Resources/volume_up.svg"));
    // A press opens the pop-up at once, and the volume control appears in it as the button's only
    // action added here.
    ui->toolButtonVolume->setPopupMode(QToolButton::InstantPopup);
    ui->toolButtonVolume->setStyleSheet(QString("QToolButton {     background-color:") +
                                        darkButtonBackground +
                                        ";     border-style:none; } "
                                        "QToolButton::menu-indicator { image:none; } ");
    // Made without a parent because setDefaultWidget() hands it to the action, which the window
    // owns. The volume methods and UpdateVolumeIcon use volumeWidget without a null check, so they
    // may run only after this point.
    volumeWidget = new VolumeWidget;
    volumeAction = new QWidgetAction(this);
    volumeAction->setDefaultWidget(volumeWidget);
    ui->toolButtonVolume->addAction(volumeAction);
    ui->playButton->setIcon(playIcon);
    ui->playButton->setStyleSheet(
        "QToolButton {     border-width:2px;     border-style:solid;     border-radius:18px;     "
        "background-color:rgb(194,194,194); }");
    ui->stepBackButton->setIcon(QIcon(":/Resources/backwards.svg"));
    ui->stepForwardButton->setIcon(QIcon(":/Resources/forward.svg"));

    // Fonts: Roboto for the time display; the banner scaled to the screen.
    const int robotoId = QFontDatabase::addApplicationFont(":/Resources/Roboto-Regular.ttf");
    // Loading returns -1 on failure; the time display then keeps the font it had.
    if (robotoId != -1) {
        const QStringList families = QFontDatabase::applicationFontFamilies(robotoId);
        if (!families.isEmpty()) {
            // The family name is read from the loaded file, so it need not be repeated here.
            QFont font(families.first());
            // The scaled size is cut to whole points: 9 at a scale of 1.25 is 11.25 and becomes
            // 11.
            font.setPointSize(static_cast<int>(9 * GetFontScale()));
            ui->timeCodeToolButtonText->setFont(font);
        }
    }
    QFont bannerFont = ui->label_bannerName->font();
    const int bannerSize = static_cast<int>(bannerFont.pointSize() * GetFontScale());
    // pointSize() is -1 for a font sized in pixels, and such a font keeps its size. A 12-point
    // font at a scale of 1.5 becomes 18.
    if (bannerSize > 0) {
        bannerFont.setPointSize(bannerSize);
    }
    ui->label_bannerName->setFont(bannerFont);
    ui->label_bannerType->setFont(bannerFont);

    // The destructor turns this off again whatever the preference says by then.
    if (GetApplicationState()->disableScreenSaver) {
        DisableScreenSaveAndSleep(true);
    }
}
