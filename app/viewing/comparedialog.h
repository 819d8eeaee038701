#pragma once

#include <engine/core/ObserverValue.h>
#include <engine/timeline/CompareOptions.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class Ui_CompareDialog;

//! The A/B compare tool window: compare on and off, the A item (the current item), the B item,
//! the mode (wipe, overlay, side by side) and the overlay amount. It keeps no compare state: it
//! writes the compare controller's three values together and follows them, whoever changes
//! them; while the review-sync client is connected each change is handed to its sender.
class CompareDialog : public QDialog {
    Q_OBJECT

public:
    explicit CompareDialog(QWidget* parent = nullptr);
    ~CompareDialog() override;

    //! Repaints both item lists, so their download progress is redrawn.
    void updateLoadingProgress();
    //! The review session named a compare item: it becomes B; its download starts only when
    //! the item is in the playlist and its source is an "http" or "https" address.
    static void setupBMedia(unsigned int itemId);
    //! The user chose B: it becomes B (downloaded when it has no local file), and its version
    //! id is sent to the review session.
    void setupAndSendBMedia(unsigned int itemId);

    //! The B candidates for the current playlist, in the order the list shows them.
    static std::vector<unsigned int> BCandidates();

public slots:
    void updateUI();
    //! Switches the 360-degree view off (telling the sync session), when it is on.
    void disable360Video();

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();

protected:
    //! Escape closes the dialog; other keys go to the main window, so its hot keys work here.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    //! Opening the dialog shows the playlist as it is now.
    void showEvent(QShowEvent* event) override;

private slots:
    void on_checkBox_enabled_toggled(bool enabled);
    void on_comboBox_bMedia_activated(int index);
    void on_comboBox_mode_activated(int index);
    void on_horizontalSlider_overlay_valueChanged(int value);
    void on_pushButton_overlay_a_clicked();
    void on_pushButton_overlay_b_clicked();

private:
    //! Makes the item B; `userChoice` false limits the download as for session requests.
    static void chooseB(unsigned int itemId, bool userChoice);
    //! Sets the compare values, with one of them changed by `change`, then clears the store's
    //! active entries.
    void changeCompare(const std::function<void(bool&, vl::timeline::CompareOptions&)>& change);
    void fillItemLists();

    Ui_CompareDialog* ui = nullptr;
    std::shared_ptr<vl::observer::ValueObserver<bool>> enabledObserver;
    std::shared_ptr<vl::observer::ValueObserver<bool>> applyAColourObserver;
    std::shared_ptr<vl::observer::ValueObserver<vl::timeline::CompareOptions>> optionsObserver;
};
