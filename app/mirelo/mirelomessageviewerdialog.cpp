/*
 * Turns a request log into `tasks`, one entry for each task id found in the text, and shows those
 * that have a reply. The parser appends, so both loaders empty `tasks` before they parse; UpdateUI
 * then rebuilds the list from it. A row carries only its task id, and a click looks the entry up
 * again by that id and fills the panes. The saved view setting decides which pane is visible; a
 * JSON reply goes into both, so switching the view needs no second click.
 */
#include "app/mirelo/mirelomessageviewerdialog.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"

#include "ui_mirelomessageviewerdialog.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QUrl>

#include <map>
#include <memory>

MireloMessageViewerDialog::MireloMessageViewerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloMessageViewerDialog) {
    ui->setupUi(this);
    ui->treeWidget_response->setColumnCount(2);
    ui->treeWidget_response->setHeaderLabels({tr("Key"), tr("Value")});
    applyView(GetApplicationState()->mireloLogView);
}

MireloMessageViewerDialog::~MireloMessageViewerDialog() {
    delete ui;
}

QString MireloMessageViewerDialog::LiveLogPath() {
    return QString("%1/%2/mirelo.txt").arg(FileLog::GetLogFolder(), "Mirelo Player");
}

// A log that cannot be opened leaves an empty list and a warning. One that opens but holds no
// request returns false with `error` still empty, which is why the error text is tested as well:
// that case is not logged.
void MireloMessageViewerDialog::LoadMireloLog() {
    tasks.clear();
    QString error;
    if (!ParseMireloLog(LiveLogPath(), &error) && !error.isEmpty()) {
        qWarning() << "parse failed:" << error;
    }
    UpdateUI();
    ui->pushButton_clearLog->setEnabled(true);
}

// `error` is written only when the file cannot be opened, so an empty error with a false result
// means that no request was found.
bool MireloMessageViewerDialog::ParseMireloLog(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return ParseMireloLog(QString::fromUtf8(file.readAll()));
}

// Walks the lines with a small state machine: `mode` says what the next line may be, `current`
// whose it is. "Queuing task: 7" selects entry 7 and awaits its URL, which the next stamped line
// supplies. "Response for task: 7" selects it again, the next stamped line starts the body, and
// unstamped lines extend it until a blank one. A stamped line that fits neither a keyword nor the
// mode is passed over.
bool MireloMessageViewerDialog::ParseMireloLog(const QString& text) {
    static const QRegularExpression header(R"(^\[(\d{2}\.\d{2}\.\d{2} \d{2}:\d{2})\]\s?(.*)$)");
    enum class Mode { None, ExpectUrl, InResponse };
    Mode mode = Mode::None;
    QString current;
    // Maps a task id to its position in `tasks`, not to a pointer, because push_back may move the
    // elements. For the same reason a reference from `entry` holds only until the next new id is
    // added.
    std::map<QString, std::size_t> index;
    auto entry = [&](const QString& id) -> LogTask& {
        auto found = index.find(id);
        if (found == index.end()) {
            tasks.push_back(LogTask{id, {}, {}, {}});
            found = index.emplace(id, tasks.size() - 1).first;
        }
        return tasks[found->second];
    };
    // Cuts at the first colon, so an id may contain colons itself: "Sending task: a:b" gives
    // "a:b".
    auto idOf = [](const QString& content) {
        return content.mid(content.indexOf(':') + 1).trimmed();
    };
    for (QString line : text.split('\n')) {
        // Text passed in directly may still have CRLF line ends; unstamped body lines are appended
        // untrimmed and would keep the carriage return.
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            const QString time = match.captured(1);
            const QString content = match.captured(2).trimmed();
            if (content.startsWith("Queuing task:") || content.startsWith("Sending task:")) {
                current = idOf(content);
                LogTask& task = entry(current);
                // A task can be queued first and sent later under the same id; the earlier time
                // stays.
                if (task.queuedAt.isEmpty()) {
                    task.queuedAt = time;
                }
                mode = Mode::ExpectUrl;
            } else if (content.startsWith("Response for task:")) {
                current = idOf(content);
                // A later reply under the same id replaces the earlier one. Replies with an empty
                // id share a single entry, so the last of them is what remains.
                entry(current).responseBody.clear();
                mode = Mode::InResponse;
            } else if (content.startsWith("Mirelo API rate:")) {
                // Ends whatever was awaited, so that the rate line is not taken for a URL or a
                // body.
                mode = Mode::None;
            } else if (Mode::ExpectUrl == mode) {
                entry(current).requestUrl = content;
                mode = Mode::None;
            } else if (Mode::InResponse == mode) {
                // Assigns rather than appends, and the mode stays: a further stamped line starts
                // the body afresh, while the unstamped lines after it are added below.
                entry(current).responseBody = content;
            }
            continue;
        }
        if (line.trimmed().isEmpty()) {
            mode = Mode::None;
        } else if (Mode::InResponse == mode) {
            LogTask& task = entry(current);
            task.responseBody += '\n';
            task.responseBody += line;
        }
    }
    return !tasks.empty();
}

void MireloMessageViewerDialog::applyView(int view) {
    ui->textEdit_response->setVisible(0 == view);
    ui->treeWidget_response->setVisible(0 != view);
}

void MireloMessageViewerDialog::UpdateUI() {
    const int view = GetApplicationState()->mireloLogView;
    applyView(view);
    {
        // Without the blocker, setting the index could run the combo box's slot, which writes the
        // setting back and swaps the splitter sizes.
        const QSignalBlocker blocker(ui->comboBox_response);
        ui->comboBox_response->setCurrentIndex(0 == view ? 0 : 1);
    }
    ui->listWidget_tasks->clear();
    for (const LogTask& task : tasks) {
        // Requests without a reply stay in `tasks` but get no row, so row numbers and positions in
        // `tasks` can differ. That is why the row stores the id.
        if (task.responseBody.isEmpty()) {
            continue;
        }
        const QString path = QUrl(task.requestUrl).path(QUrl::FullyDecoded);
        auto* item = new QListWidgetItem("[" + task.queuedAt + "] " + path);
        item->setData(Qt::UserRole, task.taskId);
        ui->listWidget_tasks->addItem(item);
    }
    ui->textEdit_response->clear();
    ui->treeWidget_response->clear();
}

bool MireloMessageViewerDialog::LoadJsonIntoTree(QTreeWidget* tree, const QString& text) {
    tree->clear();
    tree->setColumnCount(2);
    tree->setHeaderLabels({tr("Key"), tr("Value")});
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (QJsonParseError::NoError != error.error || document.isNull()) {
        return false;
    }
    const QJsonValue root =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // A temporary parent on the stack, as AddJsonToTree needs one to attach to. takeChild releases
    // the finished "root" item before the holder is destroyed, and the tree then owns it.
    QTreeWidgetItem holder;
    AddJsonToTree("root", root, &holder);
    tree->addTopLevelItem(holder.takeChild(0));
    tree->expandToDepth(0);
    return true;
}

// Adds one item for the value and recurses into containers, whose value column shows their size.
// {"a":[true,null]} becomes root "{1}", below it a "[2]", and below that 0 "true" and 1 "null".
// Each item is owned by its parent.
void MireloMessageViewerDialog::AddJsonToTree(const QString& key, const QJsonValue& value,
                                              QTreeWidgetItem* parent) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, key);
    switch (value.type()) {
        case QJsonValue::Null:
            item->setText(1, "null");
            break;
        case QJsonValue::Bool:
            item->setText(1, value.toBool() ? "true" : "false");
            break;
        case QJsonValue::Double:
            // Six significant digits: 0.5 stays "0.5", 1234567 reads "1.23457e+06".
            item->setText(1, QString::number(value.toDouble(), 'g', 6));
            break;
        case QJsonValue::String:
            item->setText(1, value.toString());
            break;
        case QJsonValue::Array: {
            const QJsonArray array = value.toArray();
            item->setText(1, QString("[%1]").arg(array.size()));
            for (qsizetype i = 0; i < array.size(); ++i) {
                AddJsonToTree(QString::number(i), array.at(i), item);
            }
            break;
        }
        case QJsonValue::Object: {
            const QJsonObject object = value.toObject();
            item->setText(1, QString("{%1}").arg(object.size()));
            // A QJsonObject iterates its members in ascending key order.
            for (auto member = object.begin(); member != object.end(); ++member) {
                AddJsonToTree(member.key(), member.value(), item);
            }
            break;
        }
        case QJsonValue::Undefined:
            break;
    }
}

void MireloMessageViewerDialog::on_pushButton_reloadLog_clicked() {
    LoadMireloLog();
}

void MireloMessageViewerDialog::on_pushButton_clearLog_clicked() {
    QString title = tr("Clear Mirelo Log");
    QString text = tr("Are you sure you want to clear the Mirelo log?");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (QMessageBox::Yes != MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
        return;
    }
    QFile file(LiveLogPath());
    if (!file.remove()) {
        qWarning() << "Could not delete:" << LiveLogPath() << "-" << file.errorString();
    }
    // Runs whether or not the removal worked, so the list shows what is really on disk.
    LoadMireloLog();
}

void MireloMessageViewerDialog::on_pushButton_loadLog_clicked() {
    const QString path = KVFileDialog::getOpenFileName(
        this, tr("Mirelo Log File"), QString(), "*.*", nullptr, MainWindow::GetFileDialogOptions());
    if (path.isEmpty()) {
        return;
    }
    // Read into a list of its own: the shown one is replaced only by a log that parsed.
    std::vector<LogTask> shown = std::move(tasks);
    // A moved-from vector has no guaranteed content, and the parser appends to whatever is there.
    tasks.clear();
    QString error;
    if (ParseMireloLog(path, &error)) {
        UpdateUI();
        // Clearing deletes the live log, not the file shown now; LoadMireloLog enables the button
        // again.
        ui->pushButton_clearLog->setEnabled(false);
        return;
    }
    tasks = std::move(shown);
    QString title = tr("Error reading Mirelo log file.");
    QString text = tr("There was an error parsing the Mirelo log file.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
    LoadMireloLog();
}

void MireloMessageViewerDialog::on_comboBox_response_currentIndexChanged(int index) {
    GetApplicationState()->mireloLogView = index;
    // Read before applyView changes which pane is visible, since that lays the splitter out anew.
    // The last two sizes are then swapped, so the pane coming up gets the room of the one going
    // away: {200, 600, 0} becomes {200, 0, 600}.
    QList<int> sizes = ui->splitter->sizes();
    applyView(index);
    if (sizes.size() == 3) {
        ui->splitter->setSizes({sizes[0], sizes[2], sizes[1]});
    }
}

void MireloMessageViewerDialog::on_listWidget_tasks_itemClicked(QListWidgetItem* item) {
    if (!item) {
        return;
    }
    const QString id = item->data(Qt::UserRole).toString();
    const LogTask* found = nullptr;
    for (const LogTask& task : tasks) {
        if (task.taskId == id) {
            found = &task;
            break;
        }
    }
    if (!found) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(found->responseBody.toUtf8());
    if (document.isNull()) {
        // Not JSON: the text as it stands, and no tree left over from another reply.
        ui->textEdit_response->setPlainText(found->responseBody);
        ui->treeWidget_response->clear();
        return;
    }
    LoadJsonIntoTree(ui->treeWidget_response, found->responseBody);
    // Shows the re-indented JSON, not the logged text, so spacing can differ from the log.
    ui->textEdit_response->setPlainText(
        QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
}
