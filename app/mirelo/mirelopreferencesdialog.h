#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCloseEvent;

namespace Ui {
class MireloPreferencesDialog;
}

//! The asset-service preferences: the sign-in values, the file an asset loads, the preferred
//! gateway storage for original files (with its mount point), the search page and scope, the
//! uploader, where the browser lives, the download folder, logging, automatic deletion and the
//! file types. "Save" writes them and the settings file. The main window keeps one, the
//! sign-in window another; both are shown, raised, then `updateUINow` is emitted. Leaving it with
//! edits not saved (Escape, the close box) asks "Unsaved Settings" first.
class MireloPreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloPreferencesDialog(QWidget* parent = nullptr);
    ~MireloPreferencesDialog() override;

    //! The storage id behind each entry of the gateway list; the last ("Not Set") is empty.
    std::vector<std::string> storageIds;

    //! Whether a control differs from what "Save" would leave unchanged (never while hidden or
    //! while the main window closes).
    bool haveUnsavedSettings();

signals:
    //! Asks the dialog to refresh.
    void updateUINow();

public slots:
    //! Refills every control from the settings and the storage list.
    void updateUI();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private slots:
    void on_comboBox_PreferredNSG_currentIndexChanged(int index);
    void on_pushButton_MountPoint_clicked();
    void on_pushButton_changeDownloadLocation_clicked();
    void on_pushButton_clicked();

private:
    //! Set while Save runs.
    bool saving = false;
    Ui::MireloPreferencesDialog* ui = nullptr;
};
