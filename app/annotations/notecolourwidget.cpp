/*
 * Shows a row of colour buttons behind a wheel button and marks the one that matches the current
 * colour. The button id ties the parts together: it is the index of the colour and of both its
 * icons, so these lists must agree in order and length. A click runs onColourPicked, which emits
 * the choice and then redraws the marks from CurrentColour; the chooser itself stores no colour.
 * Colours and icons are static and shared by the choosers.
 */
#include "app/annotations/notecolourwidget.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"

#include "ui_notecolourwidget.h"

#include <QButtonGroup>
#include <QConicalGradient>
#include <QPainter>
#include <QPixmap>

// The position is the button id, so the order must follow the button list in the constructor. A
// further colour needs a further button there, because UpdateIcons fetches one from the group for
// each colour.
QList<QColor> NoteColourWidget::NoteColourWidgetColours = {
    QColor("#73853f"), QColor("#cc2e3b"), QColor("#ad8db0"), QColor("#e46e34"),
    QColor("#ce9f3d"), QColor("#ffffff"), QColor("#4993f7"), QColor("#49f3d7")};
QList<QIcon> NoteColourWidget::NoteColourWidgetIcons;
QList<QIcon> NoteColourWidget::SelectedNoteColourWidgetIcons;
QIcon NoteColourWidget::NoteColourWheel;

namespace {

QPixmap clearPixmap() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

NoteColourWidget::NoteColourWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_NoteColourWidget) {
    ui->setupUi(this);
    // The first chooser makes the icons, not static initialisation, because a QPixmap needs a
    // QGuiApplication to exist. Later choosers find the list filled and reuse it.
    if (NoteColourWidgetIcons.isEmpty()) {
        MakeColourWheelIcon();
        MakeButtonIcons();
    }
    buttonGroup = new QButtonGroup(this);
    buttonGroup->setExclusive(true);
    const QList<QPushButton*> buttons = {
        ui->pushButton_Green,  ui->pushButton_Red,   ui->pushButton_Violet, ui->pushButton_Orange,
        ui->pushButton_Yellow, ui->pushButton_White, ui->pushButton_Blue,   ui->pushButton_Teal};
    for (int id = 0; id < buttons.size(); ++id) {
        buttonGroup->addButton(buttons[id], id);
    }
    ui->pushButton_colorWheel->setIcon(NoteColourWheel);
    // This property holds whether the row is open; starting at false, it makes the visibility call
    // below hide the colour buttons.
    ui->pushButton_colorWheel->setProperty("pressed", false);
    UpdateColourButtonsVisibility();
    UpdateIcons();
    connect(buttonGroup, &QButtonGroup::idClicked, this, &NoteColourWidget::onColourPicked);
}

NoteColourWidget::~NoteColourWidget() {
    delete ui;
}

void NoteColourWidget::MakeColourWheelIcon() {
    QPixmap pixmap = clearPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QConicalGradient gradient(8, 8, 90);
    // Thirteen stops run from 0 to 1. Hue 0 and hue 1 are both red, so the circle closes without a
    // seam.
    for (int i = 0; i <= 12; ++i) {
        gradient.setColorAt(i / 12.0, QColor::fromHsvF(i / 12.0F, 1.0F, 1.0F, 1.0F));
    }
    painter.setBrush(QBrush(gradient));
    painter.drawEllipse(QRect(1, 1, 14, 14));
    painter.end();
    NoteColourWheel = QIcon(pixmap);
}

void NoteColourWidget::MakeButtonIcons() {
    NoteColourWidgetIcons.clear();
    SelectedNoteColourWidgetIcons.clear();
    for (const QColor& colour : NoteColourWidgetColours) {
        QPixmap plain = clearPixmap();
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRect(1, 1, 14, 14));
        painter.end();
        NoteColourWidgetIcons << QIcon(plain);

        QPixmap selected = clearPixmap();
        QPainter ring(&selected);
        ring.setRenderHint(QPainter::Antialiasing);
        ring.setBrush(colour);
        ring.setPen(QPen(QBrush(Qt::black), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The pen is 3 wide and reaches 1.5 beyond this outline, so the ring spans 0 to 16 and
        // just fits the pixmap.
        ring.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        ring.end();
        SelectedNoteColourWidgetIcons << QIcon(selected);
    }
}

void NoteColourWidget::SetExistingNoteId(QString& id) {
    existingNoteId = id;
    UpdateIcons();
}

QString NoteColourWidget::CurrentColour() {
    if (existingNoteId.isEmpty()) {
        return GetApplicationState()->currentNoteColour;
    }
    DisplayStoreEntryNote* note = GetDisplayStore()->GetNote(existingNoteId);
    // An id the store has no note for gives an empty string, and UpdateIcons then marks no button.
    return note ? note->colour : QString();
}

void NoteColourWidget::UpdateIcons() {
    const QString current = CurrentColour();
    for (int id = 0; id < NoteColourWidgetColours.size(); ++id) {
        const bool selected =
            !current.isEmpty() &&
            0 == current.compare(NoteColourWidgetColours[id].name(), Qt::CaseInsensitive);
        buttonGroup->button(id)->setIcon(selected ? SelectedNoteColourWidgetIcons[id]
                                                  : NoteColourWidgetIcons[id]);
    }
}

void NoteColourWidget::UpdateColourButtonsVisibility() {
    const bool open = ui->pushButton_colorWheel->property("pressed").toBool();
    for (QAbstractButton* button : buttonGroup->buttons()) {
        button->setVisible(open);
    }
}

void NoteColourWidget::on_pushButton_colorWheel_clicked() {
    QPushButton* wheel = ui->pushButton_colorWheel;
    wheel->setProperty("pressed", !wheel->property("pressed").toBool());
    UpdateColourButtonsVisibility();
}

void NoteColourWidget::onColourPicked(int id) {
    if (id < 0 || id >= NoteColourWidgetColours.size()) {
        return;
    }
    const QColor& picked = NoteColourWidgetColours[id];
    // With "#cc2e3b" current, picking id 1 matches and sends the transparent colour instead. An
    // empty current colour matches nothing, so the pick goes out as it is.
    const bool again = 0 == CurrentColour().compare(picked.name(), Qt::CaseInsensitive);
    const QColor chosen = again ? QColor::fromString("#00000000") : picked;
    emit colourChanged(chosen);
    // The colour is read afresh here, so the mark moves only if a receiver of the signal has
    // stored the choice by now.
    UpdateIcons();
}
