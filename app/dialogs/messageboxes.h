#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QWidget;

//! The shared message boxes, all made on `TobrikMessageBox` and modal over the window that
//! asked (`AskingWindow`).
//!
//! The one-button boxes, the two-button question and the box with a check box go through the
//! application's `showMessage`, `askQuestion` and `messageBoxWithCheckBox` hooks, which these
//! boxes install for themselves; a function put in a hook instead (a test's) answers in their
//! place. Texts are shown as typed unless `richText` is given.
class MessageBoxes {
public:
    //! A one-button box with the button "OK".
    static void SingleButtonMessageBox(QString& title, QString& text, bool richText);
    //! A one-button box; an empty button text gives "OK".
    static void SingleButtonMessageBox(QString& title, QString& text, QString& buttonText,
                                       bool richText);
    //! Skipped while a box with the same title or text is on screen.
    static void SingleButtonMessageBoxIfNotShown(QString& title, QString& text, bool richText);
    //! A one-button box with a check box under the text; true when it closed ticked.
    static bool SingleButtonMessageBoxWithCheckBox(const QString& title, const QString& text,
                                                   const QString& checkText, bool richText);

    //! Adds the name to the one box "The following files could not be added to the session as
    //! they already exist.", showing it when it is not open.
    static void ShowDuplicateFileDialog(const std::string& name);
    //! Adds the name to the one box "The following files could not be added as no valid files
    //! could be found in any components".
    static void ShowEmptyComponentDialog(std::string fileName);

    //! "Are you sure you want to close?" with "Yes" and "No"; the answer's standard button.
    static int CloseMessageBox();
    //! "Unsaved Settings": continuing loses the edits, "Yes" and "No" with the focus on "No";
    //! true when the user continues.
    static bool UnsavedSettingsMessageBox();
    //! A modal two-button question: QMessageBox::Yes (0x4000) for the accepting button,
    //! QMessageBox::No (0x10000) otherwise, the box closed included. `focusReject` gives the
    //! keyboard focus to the second (rejecting) button, else the first has it.
    static int DoubleButtonMessageBox(QString& title, QString& message, QString& acceptText,
                                      QString& rejectText, bool focusReject);
    //! Whether the last two-button question was answered with its accepting button.
    static bool okPressed;
    //! True while a two-button box with exactly this title and text is showing.
    static bool DoubleButtonMessageBoxVisible(const QString& title, const QString& text);

    //! A modal three-button question with the buttons in the order given: QMessageBox::Yes
    //! (0x4000) for the first, QMessageBox::Retry (0x80000) for the third, QMessageBox::No
    //! (0x10000) otherwise (the second, or the box closed). The button whose text equals
    //! `focus` has the keyboard focus; the box is `extraWidth` pixels wider than it would be.
    static int TripleButtonMessageBox(QString& title, QString& text, QString& first,
                                      QString& second, QString& third, QString& focus,
                                      int extraWidth);
    //! Test only: answers the three-button question instead of the box with the position of
    //! the chosen button (0 to 2), or -1 for a box closed without a button.
    static std::function<int(const QString& title, const QStringList& buttons,
                             const QString& focus)>
        tripleAnswerForTests;

    //! The window a box or busy dialog belongs to: the active window of the program (the one
    //! that asked) other than `except` and other than one that closes by itself, else the main
    //! window.
    static QWidget* AskingWindow(const QWidget* except = nullptr);
    //! Marks a window that closes by itself once its work ends (a progress box, a busy
    //! dialog): `AskingWindow` never gives it or a window inside it.
    static void MarkClosesByItself(QWidget* window);

    //! Puts the boxes into the application's message hooks (done once when the program
    //! starts; again by tests that emptied the hook tables).
    static void InstallHooks();

    //! Test only: record instead of showing.
    static void SetRecordingForTests(bool on);
    //! The recorded boxes: the box's text, then each name it was given, in order.
    static QStringList& RecordedForTests();
};
