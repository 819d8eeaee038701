#pragma once

#include <QDialog>
#include <QStringList>

class FindDialog;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

//! The reader of the program's named log files ("javascript.txt", "python.txt",
//! "network.txt", "filetransfers.txt", "orvane.txt", "flow.txt", "conflicts.txt",
//! "mirelo.txt" in the log folder's "Mirelo Player"), a plain modeless window. The shown file
//! can be cleared after a question; its gear menu's "Find" searches the text.
class LogDialog : public QDialog {
    Q_OBJECT

public:
    explicit LogDialog(QWidget* parent = nullptr);
    ~LogDialog() override;

    //! The file names offered, in the list's order.
    static const QStringList& LogNames();
    //! The full path of the shown log.
    QString CurrentLogPath() const;
    //! Reads the shown log again.
    void Reload();
    //! Empties the shown log after "Yes" to the question.
    void ClearLogFile();

    QComboBox* logList() const { return logs; }
    QPlainTextEdit* textView() const { return text; }
    QToolButton* gearButton() const { return gear; }
    FindDialog* findDialog() const { return finder; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* logs = nullptr;
    QPlainTextEdit* text = nullptr;
    QToolButton* gear = nullptr;
    QPushButton* clearButton = nullptr;
    FindDialog* finder = nullptr;
};
