#pragma once

#include <QDialog>

namespace Ui {
class MireloAgentNotRunningDialog;
}

//! Says that the desktop upload agent does not answer and lets the user retry with it or with
//! the embedded uploader; "Retry" stores the choice as "mireloPreferredUploader".
class MireloAgentNotRunningDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloAgentNotRunningDialog(QWidget* parent = nullptr);
    ~MireloAgentNotRunningDialog() override;

private slots:
    void on_pushButton_Retry_clicked();
    void on_pushButton_Cancel_clicked();

private:
    Ui::MireloAgentNotRunningDialog* ui = nullptr;
};
