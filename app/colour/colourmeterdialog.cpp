/*
 * Builds the meter's form and fills it from the sample that the viewer window holds. Data flows
 * one way through updateUI, which copies the picked values, block size and block pixels into the
 * widgets; only the slider's slot writes back, and updateUI silences the slider so that the two do
 * not feed each other. Slots are bound by object name, so the names given in setupUi must match
 * the on_..._... methods.
 */
#include "app/colour/colourmeterdialog.h"

#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Looked up afresh on each use, so the dialog never keeps a stale pointer. The result is null
// while there is no controller, and callers must check it.
GLWidget* viewerWindow() {
    return ViewController::instance ? ViewController::instance->GetRenderTarget() : nullptr;
}

} // namespace

//! The meter's form, 381 x 197: the magnifier and "Always on top" on the left; the value style,
//! the swatch with the three values, and the block size on the right.
class Ui_ColourMeterDialog {
public:
    QLabel* label_Viewport = nullptr;
    QCheckBox* checkBox_AlwaysOnTop = nullptr;
    QComboBox* comboBox_displayType = nullptr;
    QLabel* label_Colour = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_5 = nullptr;
    QLabel* label_R = nullptr;
    QLabel* label_G = nullptr;
    QLabel* label_B = nullptr;
    QLabel* label = nullptr;
    QSlider* horizontalSlider_viewport_size = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("ColourMeterDialog");
        dialog->resize(381, 197);
        auto* columns = new QHBoxLayout(dialog);
        auto* left = new QVBoxLayout;
        label_Viewport = new QLabel(dialog);
        label_Viewport->setObjectName("label_Viewport");
        // The fixed size also sets the maximum size, which updateUI reads back as the width of the
        // magnified picture. With 129 pixels, numbered 0 to 128, pixel 64 is the exact centre, and
        // the crosshair's coordinates rely on that.
        label_Viewport->setFixedSize(129, 129);
        // Both pictures are black until the first pick: boards of their labels' sizes, where
        // decoding the 1080p black board picture took most of the window's making.
        QPixmap board(129, 129);
        board.fill(Qt::black);
        label_Viewport->setPixmap(board);
        left->addWidget(label_Viewport);
        checkBox_AlwaysOnTop = new QCheckBox(dialog);
        checkBox_AlwaysOnTop->setObjectName("checkBox_AlwaysOnTop");
        left->addWidget(checkBox_AlwaysOnTop);
        columns->addLayout(left);
        auto* right = new QVBoxLayout;
        comboBox_displayType = new QComboBox(dialog);
        comboBox_displayType->setObjectName("comboBox_displayType");
        // The items are added empty because retranslateUi only sets the text of existing ones.
        // Their positions 0, 1 and 2 are the displayType values that FormatValue expects, so the
        // order matters.
        for (int i = 0; i < 3; ++i) {
            comboBox_displayType->addItem(QString());
        }
        right->addWidget(comboBox_displayType);
        auto* swatchRow = new QHBoxLayout;
        label_Colour = new QLabel(dialog);
        label_Colour->setObjectName("label_Colour");
        label_Colour->setFixedSize(64, 64);
        QPixmap swatch(64, 64);
        swatch.fill(Qt::black);
        label_Colour->setPixmap(swatch);
        swatchRow->addWidget(label_Colour);
        auto* values = new QFormLayout;
        values->setSpacing(0);
        // The label pointers are taken by reference so that the form's own members receive the new
        // widgets.
        const auto row = [dialog, values](QLabel*& name, const char* nameObject, QLabel*& value,
                                          const char* valueObject) {
            name = new QLabel(dialog);
            name->setObjectName(nameObject);
            value = new QLabel(dialog);
            value->setObjectName(valueObject);
            value->setIndent(5);
            values->addRow(name, value);
        };
        row(label_3, "label_3", label_R, "label_R");
        row(label_4, "label_4", label_G, "label_G");
        row(label_5, "label_5", label_B, "label_B");
        swatchRow->addLayout(values);
        right->addLayout(swatchRow);
        label = new QLabel(dialog);
        label->setObjectName("label");
        label->setAlignment(Qt::AlignCenter);
        right->addWidget(label);
        horizontalSlider_viewport_size = new QSlider(Qt::Horizontal, dialog);
        horizontalSlider_viewport_size->setObjectName("horizontalSlider_viewport_size");
        // A new slider stands at 0, so this range moves it to 1 and emits valueChanged. No slot is
        // connected yet, so the viewer's block size is not overwritten.
        horizontalSlider_viewport_size->setRange(1, 128);
        right->addWidget(horizontalSlider_viewport_size);
        columns->addLayout(right);
        retranslateUi(dialog);
        // Must come last, when the named children exist. A changed object name still compiles but
        // leaves its slot unconnected.
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog) {
        dialog->setWindowTitle(QCoreApplication::translate("ColourMeterDialog", "Colour Meter"));
        checkBox_AlwaysOnTop->setText(
            QCoreApplication::translate("ColourMeterDialog", "Always on top"));
        comboBox_displayType->setItemText(
            0, QCoreApplication::translate("ColourMeterDialog", "Display Values as Decimal"));
        comboBox_displayType->setItemText(
            1, QCoreApplication::translate("ColourMeterDialog", "Display Values as Hex"));
        comboBox_displayType->setItemText(
            2, QCoreApplication::translate("ColourMeterDialog", "Display Values as Percentage"));
        label_3->setText(QCoreApplication::translate("ColourMeterDialog", "R:"));
        label_4->setText(QCoreApplication::translate("ColourMeterDialog", "G:"));
        label_5->setText(QCoreApplication::translate("ColourMeterDialog", "B:"));
        // Placeholders that updateUI replaces; translating again later would need another updateUI
        // to bring the sampled values back.
        label_R->setText(QCoreApplication::translate("ColourMeterDialog", "255"));
        label_G->setText(QCoreApplication::translate("ColourMeterDialog", "255"));
        label_B->setText(QCoreApplication::translate("ColourMeterDialog", "255"));
        label->setText(QCoreApplication::translate("ColourMeterDialog", "Viewport Size"));
    }
};

ColourMeterDialog::ColourMeterDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_ColourMeterDialog) {
    ui->setupUi(this);
    // The form must exist before this first refresh, which also puts the slider on the viewer's
    // current block size.
    updateUI();
    connect(this, &ColourMeterDialog::updateUINow, this, &ColourMeterDialog::updateUI);
    setFixedSize(381, 197);
}

ColourMeterDialog::~ColourMeterDialog() {
    // Frees only the holder of the pointers; the widgets are children of the dialog and go with
    // it.
    delete ui;
}

QString ColourMeterDialog::FormatValue(int value, int displayType) {
    switch (displayType) {
        case 1:
            // Pads to two digits and raises only the digits to upper case, so 10 gives "0x0A" with
            // a small x.
            return "0x" + QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
        case 2:
            // The cast cuts off the fraction: 128 gives 50.2 and shows "50%", 254 gives 99.6 and
            // shows "99%", and only 255 reaches "100%".
            return QString("%1%").arg(
                static_cast<int>(static_cast<float>(value) / 255.0F * 100.0F));
        default:
            return QString::number(value);
    }
}

void ColourMeterDialog::updateUI() {
    GLWidget* viewer = viewerWindow();
    if (!viewer) {
        return;
    }
    const int r = viewer->pickedRed;
    const int g = viewer->pickedGreen;
    const int b = viewer->pickedBlue;
    const int type = ui->comboBox_displayType->currentIndex();
    ui->label_R->setText(FormatValue(r, type));
    ui->label_G->setText(FormatValue(g, type));
    ui->label_B->setText(FormatValue(b, type));

    QPixmap swatch(ui->label_Colour->maximumSize());
    swatch.fill(QColor(r, g, b));
    ui->label_Colour->setPixmap(swatch);

    {
        // Without the blocker, setValue would emit valueChanged and the slot would send the size
        // straight back to the viewer.
        const QSignalBlocker blocker(ui->horizontalSlider_viewport_size);
        ui->horizontalSlider_viewport_size->setValue(viewer->ColourSampleBlockSize());
    }

    const unsigned char* block = viewer->ColourSampleBlock();
    const int side = viewer->ColourSampleBlockSide();
    // Without a block the values and swatch are already up to date, and the magnifier keeps its
    // previous picture.
    if (!block || side < 1) {
        return;
    }
    // This image wraps the viewer's buffer without copying it, so the buffer must stay valid until
    // the mirrored copy is made. Rows are tightly packed at four bytes a pixel: a side of 9 means
    // 36 bytes each.
    const QImage pixels(block, side, side, side * 4, QImage::Format_RGBA8888);
    // The vertical flip puts the buffer's first row at the bottom. Fast scaling keeps samples as
    // hard-edged squares instead of blending them; with a side of 9 each covers about 14 pixels.
    QImage magnified =
        pixels.mirrored(false, true)
            .scaledToWidth(ui->label_Viewport->maximumWidth(), Qt::FastTransformation);
    magnified = magnified.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&magnified);
    painter.setPen(QPen(Qt::black, 2));
    // With a black pen this operation inverts what lies beneath, so a channel of 0x20 becomes 0xDF
    // and the crosshair contrasts with dark and light samples alike.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // The four arms stop five pixels short of the centre at 64, 64, leaving the middle uncovered.
    painter.drawLine(64, 49, 64, 59);
    painter.drawLine(64, 79, 64, 69);
    painter.drawLine(49, 64, 59, 64);
    painter.drawLine(79, 64, 69, 64);
    painter.end();
    ui->label_Viewport->setPixmap(QPixmap::fromImage(magnified));
}

void ColourMeterDialog::on_comboBox_displayType_activated(int) {
    // The index is not needed because updateUI reads it from the box; the last sample is merely
    // formatted anew.
    updateUI();
}

void ColourMeterDialog::on_checkBox_AlwaysOnTop_stateChanged(int state) {
    setWindowFlag(Qt::WindowStaysOnTopHint, Qt::Checked == state);
    // Changing the flags hides the window: show it again once the change is through.
    QTimer::singleShot(0, this, [this] {
        show();
        // Showing alone need not put the window in front, notably when the hint has just been
        // removed.
        raise();
    });
}

void ColourMeterDialog::on_horizontalSlider_viewport_size_valueChanged(int value) {
    // Without a viewer the new size is dropped.
    if (GLWidget* viewer = viewerWindow()) {
        viewer->SetColourSampleBlockSize(value);
    }
}
