#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

//! Qt's file dialogs that start in the folder last chosen when no start folder is given, and
//! remember the folder of every choice for the rest of the run. An empty result means the
//! dialog was cancelled. Only local files are offered and answered: anything else chosen
//! counts as cancelled.
class KVFileDialog {
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter = nullptr,
                                   QFileDialog::Options options = {});
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter, QString* selectedFilter = nullptr,
                                        QFileDialog::Options options = {});
    //! The chosen path to save to, empty when cancelled.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter = nullptr,
                                   QFileDialog::Options options = {});
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);

    //! The folder the next dialog without a start folder opens in.
    static QString& lastFolder();

    //! Test only: answers instead of showing a dialog, given its caption and filter (empty for
    //! a folder dialog); an empty list is a cancelled dialog.
    static std::function<QStringList(const QString& caption, const QString& filter)> answerForTests;
};
