/*
 * Shows the output-device choices and writes each edit straight to where it is kept, with no
 * separate apply step. Device, display mode, pixel type, the enabled flag and video levels go to
 * the devices model; the other choices go to the controller's settings and the application state.
 * The model's observer calls fill, which brings all controls in line with the model and the
 * settings. As fill may run inside a control's own signal, it blocks signals while it sets values
 * and leaves unchanged lists alone.
 */
#include "app/output/outputdevicedialog.h"

#include "app/core/applicationstate.h"
#include "app/output/outputdevicecontroller.h"

#include <engine/device/OutputDevice.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include <sstream>

namespace {

// Gives two common types a translated name; the others fall back to the text the engine's stream
// operator writes.
QString pixelTypeName(vl::image::PixelType type) {
    switch (type) {
        case vl::image::PixelType::RGBA_U8:
            return QObject::tr("8-bit RGBA");
        case vl::image::PixelType::RGB_U10:
            return QObject::tr("10-bit RGB");
        default: {
            std::stringstream s;
            s << type;
            return QString::fromStdString(s.str());
        }
    }
}

// Brings a box in line with the model's list and index without reporting that as a user's choice.
// Unblocked, clear() would send index -1 and addItems() index 0 to the model before the real index
// was set.
void setItems(QComboBox* box, const QStringList& items, int index) {
    const QSignalBlocker blocker(box);
    QStringList current;
    for (int i = 0; i < box->count(); ++i) {
        current.push_back(box->itemText(i));
    }
    // A box is refilled only when its items change: the refresh may run inside its own signal.
    if (current != items) {
        box->clear();
        box->addItems(items);
    }
    // An index outside the list selects nothing: with 3 items, index 3 becomes -1.
    box->setCurrentIndex(index >= 0 && index < items.size() ? index : -1);
    box->setEnabled(!items.isEmpty());
}

} // namespace

OutputDeviceDialog::OutputDeviceDialog(QWidget* parent)
    : QDialog(parent)
    , device(new QComboBox(this))
    , displayMode(new QComboBox(this))
    , pixelType(new QComboBox(this))
    , enabled(new QCheckBox(tr("Enabled"), this))
    , videoLevels(new QComboBox(this))
    , sdi444(new QCheckBox(tr("4:4:4 SDI video output"), this))
    , audioOutput(new QComboBox(this))
    , overlayScale(new QDoubleSpinBox(this))
    , annotationBrightness(new QSpinBox(this))
    , annotationsDuringPlayback(new QCheckBox(tr("Show annotations during playback"), this)) {
    setObjectName("OutputDeviceDialog");
    setWindowTitle(tr("Output Device"));
    device->setObjectName("deviceComboBox");
    displayMode->setObjectName("displayModeComboBox");
    pixelType->setObjectName("pixelTypeComboBox");
    enabled->setObjectName("enabledCheckBox");
    videoLevels->setObjectName("videoLevelsComboBox");
    // The order is part of the meaning: the index is cast straight to vl::image::VideoLevels and
    // back, so the entries must follow the enum's values.
    videoLevels->addItems({tr("Full Range"), tr("Legal Range")});
    sdi444->setObjectName("sdi444CheckBox");
    audioOutput->setObjectName("audioOutputComboBox");
    // The index itself is stored as the audio output setting, 0 for the first entry to 3 for the
    // last. Reordering the entries would change what saved settings mean.
    audioOutput->addItems({tr("Output Device only"), tr("Output Device and Desktop"),
                           tr("Desktop only"), tr("Desktop only synced with Output Device")});
    overlayScale->setObjectName("overlayScaleSpinBox");
    overlayScale->setRange(0.1, 4.0);
    overlayScale->setSingleStep(0.1);
    overlayScale->setDecimals(2);
    annotationBrightness->setObjectName("annotationBrightnessSpinBox");
    annotationBrightness->setRange(0, 100);
    annotationsDuringPlayback->setObjectName("annotationsDuringPlaybackCheckBox");

    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Device"), device);
    layout->addRow(tr("Display mode"), displayMode);
    layout->addRow(tr("Pixel type"), pixelType);
    layout->addRow(QString(), enabled);
    layout->addRow(tr("Video levels"), videoLevels);
    layout->addRow(QString(), sdi444);
    layout->addRow(tr("Audio output"), audioOutput);
    layout->addRow(tr("Overlay scale"), overlayScale);
    layout->addRow(tr("Annotation brightness"), annotationBrightness);
    layout->addRow(QString(), annotationsDuringPlayback);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The controller is looked up on each call and not captured, so the handlers keep no pointer
    // to it or its model.
    const auto model = [] { return GetOutputDeviceController()->GetDevicesModel(); };
    const auto settings = [] { return &GetOutputDeviceController()->settings; };
    connect(device, &QComboBox::currentIndexChanged, this,
            [model](int index) { model()->setDeviceIndex(index); });
    connect(displayMode, &QComboBox::currentIndexChanged, this,
            [model](int index) { model()->setDisplayModeIndex(index); });
    connect(pixelType, &QComboBox::currentIndexChanged, this,
            [model](int index) { model()->setPixelTypeIndex(index); });
    connect(enabled, &QCheckBox::toggled, this,
            [model](bool value) { model()->setDeviceEnabled(value); });
    connect(videoLevels, &QComboBox::currentIndexChanged, this, [model](int index) {
        model()->setVideoLevels(static_cast<vl::image::VideoLevels>(index));
    });
    // This choice is not part of the model. It goes to the settings as well as the application
    // state because SavePreferences copies the settings over the state and would otherwise bring
    // back the old value. The overlay and annotation handlers below do the same.
    connect(sdi444, &QCheckBox::toggled, this, [settings](bool value) {
        settings()->sdi444 = value;
        GetApplicationState()->outputDevice444SDIVideoOutput = value;
    });
    connect(audioOutput, &QComboBox::currentIndexChanged, this,
            [](int index) { GetOutputDeviceController()->SetAudioOutput(index); });
    connect(overlayScale, &QDoubleSpinBox::valueChanged, this, [settings](double value) {
        settings()->overlayScale = static_cast<float>(value);
        GetApplicationState()->outputDeviceOverlayScale = static_cast<float>(value);
    });
    connect(annotationBrightness, &QSpinBox::valueChanged, this, [settings](int value) {
        settings()->annotationBrightness = value;
        GetApplicationState()->outputDeviceAnnotationBrightness = value;
    });
    connect(annotationsDuringPlayback, &QCheckBox::toggled, this, [settings](bool value) {
        settings()->renderAnnotationsDuringPlayback = value;
        GetApplicationState()->outputDeviceRenderAnnotationsDuringPlayback = value;
    });

    // Created after all widgets exist, since its callback fills them. The callback holds this
    // dialog, so the observer is kept as a member.
    dataObserver = vl::observer::ValueObserver<vl::bmd::DevicesModelData>::create(
        model()->observeData(), [this](const vl::bmd::DevicesModelData& data) { fill(data); });
    // Fills the controls once explicitly, so the first display does not depend on a change in the
    // model.
    updateUINow();
}

OutputDeviceDialog::~OutputDeviceDialog() = default;

// Also picks up changes made to the controller's settings alone, which the model's observer does
// not report.
void OutputDeviceDialog::updateUINow() {
    fill(GetOutputDeviceController()->GetDevicesModel()->observeData()->get());
}

// Copies the model's lists and choices into the controls, then the choices that only the settings
// hold. It reads the settings through the controller on each call, so they need no observer of
// their own.
void OutputDeviceDialog::fill(const vl::bmd::DevicesModelData& data) {
    QStringList devices;
    for (const auto& name : data.devices) {
        devices.push_back(QString::fromStdString(name));
    }
    QStringList modes;
    for (const auto& name : data.displayModes) {
        modes.push_back(QString::fromStdString(name));
    }
    QStringList types;
    for (const auto type : data.pixelTypes) {
        types.push_back(pixelTypeName(type));
    }
    // Each box is disabled by setItems while its own list is empty, so these three are not in the
    // group of controls below.
    setItems(device, devices, data.deviceIndex);
    setItems(displayMode, modes, data.displayModeIndex);
    setItems(pixelType, types, data.pixelTypeIndex);
    // Without a device the remaining controls are disabled but still set below, so they go on
    // showing the stored choices.
    const bool hasDevice = !devices.isEmpty();
    const OutputDeviceSettings& settings = GetOutputDeviceController()->settings;
    const std::initializer_list<QWidget*> controls = {enabled,
                                                      videoLevels,
                                                      sdi444,
                                                      audioOutput,
                                                      overlayScale,
                                                      annotationBrightness,
                                                      annotationsDuringPlayback};
    for (QWidget* control : controls) {
        const QSignalBlocker blocker(control);
        control->setEnabled(hasDevice);
    }
    // This blocker and those below last until the function returns. Without them the setters could
    // run the handlers connected in the constructor and write the shown values back.
    const QSignalBlocker b1(enabled);
    enabled->setChecked(data.deviceEnabled);
    const QSignalBlocker b2(videoLevels);
    videoLevels->setCurrentIndex(static_cast<int>(data.videoLevels));
    const QSignalBlocker b3(sdi444);
    sdi444->setChecked(settings.sdi444);
    const QSignalBlocker b4(audioOutput);
    audioOutput->setCurrentIndex(settings.audioOutput);
    const QSignalBlocker b5(overlayScale);
    // The box limits and rounds what it shows: a stored 1.234 appears as 1.23 and 5.0 as 4.0. With
    // the signal blocked, the stored scale keeps its value until the user edits it.
    overlayScale->setValue(settings.overlayScale);
    const QSignalBlocker b6(annotationBrightness);
    // Likewise a stored 150 shows as 100, the end of the box's range, and stays 150 in the
    // settings.
    annotationBrightness->setValue(settings.annotationBrightness);
    const QSignalBlocker b7(annotationsDuringPlayback);
    annotationsDuringPlayback->setChecked(settings.renderAnnotationsDuringPlayback);
}
