#pragma once

#include <QDialog>

#include <memory>

class Ui_Video360Dialog;

//! The 360-degree view's dialog: switches the view on and off, sets the field of view
//! ("video360FOV", 40 to 120 degrees) and steps through the annotated frames.
class Video360Dialog : public QDialog {
    Q_OBJECT

public:
    explicit Video360Dialog(QWidget* parent = nullptr);
    ~Video360Dialog() override;

    //! Shows the state: the switch, the field of view and whether there are 360-degree
    //! annotations to step through.
    void updateUI();

    std::unique_ptr<Ui_Video360Dialog> ui;

private slots:
    void on_checkBox_enable360_clicked();
    void on_horizontalSlider_FOV_valueChanged(int value);
    void on_pushButton_PreviousAnnotation_clicked();
    void on_pushButton_NextAnnotation_clicked();
};
