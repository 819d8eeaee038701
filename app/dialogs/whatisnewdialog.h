#pragma once

#include <QDialog>

class QPushButton;
class QTextBrowser;

//! The release notes of this version ("What's New"): the notes of the program's resources and a
//! Close button. Closed in any way (the button, Escape, the title bar), it records this version
//! as read in "lastViewedWhatIsNew" and writes that preference at once, so the notes show once
//! per version even after a run that was killed.
class WhatIsNewDialog : public QDialog {
    Q_OBJECT

public:
    explicit WhatIsNewDialog(QWidget* parent = nullptr);

    //! The version whose notes are shown: "v1.0.5".
    static QString VersionText();

    //! Shows and raises the dialog, application-modal when `modal`; it returns at once (no
    //! event loop of its own), so start-up goes on while the notes are shown.
    void SetupAndShow(bool modal);

    void done(int result) override;

    QTextBrowser* notes() const { return _notes; }
    QPushButton* closeButton() const { return _close; }

private:
    QTextBrowser* _notes = nullptr;
    QPushButton* _close = nullptr;
};
