#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace vl {
namespace observer {
template <typename T>
class ValueObserver;
} // namespace observer
namespace bmd {
struct DevicesModelData;
} // namespace bmd
} // namespace vl

//! The video output device dialog: the device, its display mode and pixel type, whether it is
//! enabled, its video levels and 4:4:4 output, where the sound goes, and how annotations are
//! drawn on it. Choices no device offers are empty and disabled.
class OutputDeviceDialog : public QDialog {
    Q_OBJECT

public:
    explicit OutputDeviceDialog(QWidget* parent = nullptr);
    ~OutputDeviceDialog() override;

public slots:
    //! Shows the devices model's choices and the stored settings.
    void updateUINow();

private:
    void fill(const vl::bmd::DevicesModelData&);

    QComboBox* device = nullptr;
    QComboBox* displayMode = nullptr;
    QComboBox* pixelType = nullptr;
    QCheckBox* enabled = nullptr;
    QComboBox* videoLevels = nullptr;
    QCheckBox* sdi444 = nullptr;
    QComboBox* audioOutput = nullptr;
    QDoubleSpinBox* overlayScale = nullptr;
    QSpinBox* annotationBrightness = nullptr;
    QCheckBox* annotationsDuringPlayback = nullptr;
    std::shared_ptr<vl::observer::ValueObserver<vl::bmd::DevicesModelData>> dataObserver;
};
