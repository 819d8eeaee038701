#pragma once

#include <QDialog>
#include <QJsonValue>
#include <QString>

#include <vector>

class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class MireloMessageViewerDialog;
}

//! One request of the asset service's request log, as its lines tell it.
struct LogTask {
    //! The id after the colon of its queue, send or response line; empty for raw replies.
    QString taskId;
    //! The URL line after its latest queue or send line.
    QString requestUrl;
    //! The reply body, its lines joined with line feeds.
    QString responseBody;
    //! The time ("dd.MM.yy hh:mm") of its first queue or send line.
    QString queuedAt;
};

//! The viewer of the request log "mirelo.txt": the requests that got a reply, each reply as
//! plain text or as a Key/Value tree of its JSON. Reloads or clears the live log, or shows
//! another log file. The main window keeps one, without parent.
class MireloMessageViewerDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloMessageViewerDialog(QWidget* parent = nullptr);
    ~MireloMessageViewerDialog() override;

    //! The live log's path: the documents folder, "Mirelo Player", "mirelo.txt".
    static QString LiveLogPath();
    //! Reads a log file into `tasks`; false when it cannot be opened (its error in `error`) or
    //! holds no request.
    bool ParseMireloLog(const QString& path, QString* error);
    //! Appends the requests of a log's text to `tasks`; true when `tasks` is not empty.
    bool ParseMireloLog(const QString& text);
    //! The view preference applied, the list refilled, both panes emptied.
    void UpdateUI();
    //! The JSON text as a tree under one item "root", only it expanded; false when not JSON.
    static bool LoadJsonIntoTree(QTreeWidget* tree, const QString& text);
    static void AddJsonToTree(const QString& key, const QJsonValue& value, QTreeWidgetItem* parent);

    std::vector<LogTask> tasks;

public slots:
    //! Reads the live log again and shows it.
    void LoadMireloLog();

private slots:
    void on_pushButton_reloadLog_clicked();
    void on_pushButton_clearLog_clicked();
    void on_pushButton_loadLog_clicked();
    void on_comboBox_response_currentIndexChanged(int index);
    void on_listWidget_tasks_itemClicked(QListWidgetItem* item);

private:
    void applyView(int view);
    Ui::MireloMessageViewerDialog* ui = nullptr;
};
