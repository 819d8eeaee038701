#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class ElidedLabel;
class QProgressBar;
class QPushButton;

//! The busy dialog shown over the window that waits while a long command runs: 320 x 68, the busy
//! text elided to its width and a progress bar with no end. Only `Close()` closes it: the
//! window's close button and Escape are refused, unless the work it waits for can be ended:
//! then a "Cancel" button shows, and it and Escape call the cancel handler.
class BusyDialog : public QDialog {
    Q_OBJECT

public:
    explicit BusyDialog(QWidget* parent = nullptr);

    //! Sets the busy text; when not yet visible raises the dialog over `owner`'s window (the
    //! window that asked when none is given) and runs it modally (`blocking`) or shows it
    //! application-modal.
    void Show(QString& text, bool blocking, QWidget* owner = nullptr);
    //! Marks the dialog closed and closes it; the cancel handler is dropped.
    void Close();
    //! What "Cancel" and Escape do while the dialog shows; none (the default) hides the button.
    void SetCancelHandler(std::function<void()> handler);

    QString GetText() const;
    QString text() const { return GetText(); }
    bool closed = true;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _moveOver(QWidget* owner);

    QPointer<QWidget> _home;
    ElidedLabel* _label = nullptr;
    QProgressBar* _progress = nullptr;
    QPushButton* _cancel = nullptr;
    std::function<void()> _onCancel;
};
