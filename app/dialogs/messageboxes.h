#pragma once

#include <QString>
#include <QStringList>

#include <string>

class QDialog;
class QListWidget;

//! The shared message boxes. Until the common dialogs are built: the two list boxes that
//! collect the names of files that could not be added. A test switch records what would be
//! shown instead of showing it.
class MessageBoxes {
public:
    //! Adds the name to the one box "The following files could not be added to the session as
    //! they already exist.", showing it when it is not open.
    static void ShowDuplicateFileDialog(const std::string& name);
    //! Adds the name to the one box "The following files could not be added as no valid files
    //! could be found in any components".
    static void ShowEmptyComponentDialog(std::string fileName);

    //! Test only: record instead of showing.
    static void SetRecordingForTests(bool on);
    //! The recorded boxes: the box's text, then each name it was given, in order.
    static QStringList& RecordedForTests();
};
