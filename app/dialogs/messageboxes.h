#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QDialog;
class QListWidget;

//! The shared message boxes. Until the common dialogs are built: the one-button box, shown
//! through the application's message hook (plain Qt message boxes when none is installed), and
//! the two list boxes that collect the names of files that could not be added. A test switch
//! records what the list boxes would show instead of showing it.
class MessageBoxes {
public:
    static void SingleButtonMessageBox(QString& title, QString& text, bool richText);
    //! Skipped while a box with the same title or text is on screen.
    static void SingleButtonMessageBoxIfNotShown(QString& title, QString& text, bool richText);
    //! A one-button box with a check box under the text; true when it closed with the box
    //! ticked. Links of a rich text open in the system's browser.
    static bool SingleButtonMessageBoxWithCheckBox(const QString& heading, const QString& text,
                                                   const QString& checkText, bool richText);

    //! Adds the name to the one box "The following files could not be added to the session as
    //! they already exist.", showing it when it is not open.
    static void ShowDuplicateFileDialog(const std::string& name);
    //! Adds the name to the one box "The following files could not be added as no valid files
    //! could be found in any components".
    static void ShowEmptyComponentDialog(std::string fileName);

    //! "Are you sure you want to close?" with "Yes" and "No"; the answer's standard button.
    static int CloseMessageBox();
    //! A modal two-button question: QMessageBox::Yes for the accepting button, QMessageBox::No
    //! otherwise. `acceptFocused` gives the keyboard focus to the accepting button, else to
    //! the other. Asked through the application's question hook when one is installed.
    static int DoubleButtonMessageBox(QString& title, QString& message, QString& acceptText,
                                      QString& rejectText, bool acceptFocused);

    //! A modal three-button question with the buttons in the order given: QMessageBox::Yes for
    //! the first, QMessageBox::Retry for the third, QMessageBox::No otherwise (the second, or
    //! the box closed). The button whose text equals `focus` has the keyboard focus; the box is
    //! `extraWidth` pixels wider than it would be.
    static int TripleButtonMessageBox(QString& title, QString& text, QString& first,
                                      QString& second, QString& third, QString& focus,
                                      int extraWidth);
    //! Test only: answers the three-button question instead of the box with the position of
    //! the chosen button (0 to 2), or -1 for a box closed without a button.
    static std::function<int(const QString& title, const QStringList& buttons,
                             const QString& focus)>
        tripleAnswerForTests;

    //! Test only: record instead of showing.
    static void SetRecordingForTests(bool on);
    //! The recorded boxes: the box's text, then each name it was given, in order.
    static QStringList& RecordedForTests();
};
