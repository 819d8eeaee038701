#pragma once

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;

//! The frame-rate dialog: the rate the current item plays at and whether it applies to every
//! item. Apply changes the speed and says so on the viewer.
class ChangeFrameRateDialog : public QDialog {
    Q_OBJECT

public:
    explicit ChangeFrameRateDialog(QWidget* parent = nullptr);
    ~ChangeFrameRateDialog() override;

    //! The dialog the main window made; null while there is none.
    static ChangeFrameRateDialog* instance();

    bool applyToAllChecked() const;
    QDoubleSpinBox* rateBox() const { return rate; }
    QCheckBox* applyToAllBox() const { return applyToAll; }
    //! Sets the speed from the controls.
    void apply();

public slots:
    //! Shows the current item's playing rate.
    void updateUINow();

private:
    QDoubleSpinBox* rate = nullptr;
    QCheckBox* applyToAll = nullptr;
};
