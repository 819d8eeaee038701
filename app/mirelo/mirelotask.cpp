/*
 * Sends the asset service's REST requests through one shared controller and hands each answer back
 * to the handler named in its task. A started task is sent at once while the second's budget
 * lasts, otherwise it waits for the one-second timer; raw file uploads bypass both. The network
 * manager's finished signal leads back to the task through the request's originating object, and
 * the handler runs while `replyError` and `replyUrl` describe that request. Tasks own their upload
 * device, and in flight they are children of the network manager, so replacing the manager drops
 * them unanswered.
 */
#include "app/mirelo/mirelotask.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mireloagentuploader.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/transfer/transferendings.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUuid>

#include <cstdlib>
#include <cstring>

std::shared_ptr<MireloTaskController> MireloTaskController::instance;

namespace {

constexpr const char* kRequestLog = "mirelo.txt";

bool requestLogOn() {
    return GetApplicationState()->mireloEnableLogging;
}

void writeRequestLog(const QString& text) {
    if (requestLogOn()) {
        FileLog::Get()->LogToNamedFile(kRequestLog, text);
    }
}

//! A URL for the log: the query of an http(s) address and a running web sign-in's id masked.
QString urlForLog(const QString& url) {
    // The masking patterns match quoted JSON strings, so the address is wrapped in quotes for the
    // call and the two quote characters are cut off again afterwards.
    QString text = MaskForRequestLog(QStringLiteral("\"") + url + QStringLiteral("\""));
    text = text.mid(1, text.size() - 2);
    if (MireloInstance()) {
        const QString id = MireloInstance()->browserLoginId;
        // The id may stand outside the query, where the mask above does not reach. An empty id
        // must be skipped, because replacing an empty string would insert asterisks throughout the
        // text.
        if (!id.isEmpty()) {
            text.replace(id, QStringLiteral("********"));
        }
    }
    return text;
}

//! Why a reply's transfer failed, in words; empty when it did not.
QString replyFailure(QNetworkReply* reply, int timeoutMs) {
    // The order of the tests matters: a cancelled or timed-out transfer is told apart by the
    // "manualAbort" property first, then the service's own phrase is used, and Qt's error text
    // comes last.
    if (QNetworkReply::NoError == reply->error()) {
        return QString();
    }
    if (QNetworkReply::OperationCanceledError == reply->error() ||
        QNetworkReply::TimeoutError == reply->error()) {
        if (1 == reply->property("manualAbort").toInt()) {
            return QCoreApplication::translate("Mirelo", "cancelled");
        }
        // An abort without the property was not asked for by this class, so it counts as the
        // transfer timeout: 60000 ms gives "no reply for 60 s". The value 2, set by
        // `onUploadProgress`, matches neither case and falls through to the general texts.
        if (!reply->property("manualAbort").isValid()) {
            return QCoreApplication::translate("Mirelo", "no reply for %1 s").arg(timeoutMs / 1000);
        }
    }
    const QVariant phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        // The service answered: its own words, never the address (which may hold an id).
        return phrase.toString();
    }
    QString text = reply->errorString();
    // Qt's error text can quote the full address, so that is swapped for its masked form before
    // the text reaches a log or a message.
    text.replace(reply->url().toString(), urlForLog(reply->url().toString()));
    return text;
}

//! Scheme, host and port of an address; the port defaults by scheme.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

} // namespace

char* stringToBlindData(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // The size counts UTF-8 bytes, not characters: "é" takes 2 bytes and gets a block of 4. An
    // empty text still yields a non-null block of two zeros; null means that the allocation
    // failed.
    char* block = static_cast<char*>(std::calloc(static_cast<size_t>(bytes.size()) + 2, 1));
    if (block && !bytes.isEmpty()) {
        std::memcpy(block, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return block;
}

MireloBlindText::~MireloBlindText() {
    std::free(_data);
}

QString MireloBlindText::text() const {
    return _data ? QString::fromUtf8(_data) : QString();
}

QJsonObject MireloBlindText::object() const {
    // Reading stops at the first zero byte. Text that is not valid JSON, or whose top level is an
    // array, gives an empty object, so callers see absent members, not an error.
    return _data ? QJsonDocument::fromJson(QByteArray(_data)).object() : QJsonObject();
}

int MireloBlindText::intValue(const char* key, int fallback) const {
    const QJsonValue value = object().value(QLatin1String(key));
    // A number in quotes gives the fallback, and so does a number with a fraction: 7 is returned
    // as 7, but "7" and 2.5 are not accepted.
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

int MireloBlindText::peekInt(void* blindData, const char* key, int fallback) {
    MireloBlindText held(blindData);
    const int value = held.intValue(key, fallback);
    // Without this release the destructor of `held` would free data that still belongs to the
    // caller.
    held.release();
    return value;
}

void* MireloBlindText::release() {
    char* data = _data;
    _data = nullptr;
    return data;
}

QString MaskForRequestLog(const QString& body) {
    QString text = body;
    const int zero = text.indexOf(QChar(0));
    if (zero >= 0) {
        text.truncate(zero);
    }
    // Just string values are masked: "authToken":"abc" becomes "authToken":"********", while a
    // number under the same name stays. The value part accepts escaped characters, so a quote
    // escaped inside a secret does not end the match early.
    static const QRegularExpression secret(QStringLiteral(
        R"x(("(?:[^"\\]*(?:token|Token)|password|hash)"\s*:\s*)"(?:[^"\\]|\\.)*")x"));
    text.replace(secret, QStringLiteral("\\1\"********\""));
    static const QRegularExpression signedLink(
        QStringLiteral(R"x(("https?://[^"?\\]*)\?(?:[^"\\]|\\.)*")x"));
    text.replace(signedLink, QStringLiteral("\\1?********\""));
    return text;
}

MireloTask::MireloTask() = default;

MireloTask::~MireloTask() {
    // The client's blind data are texts made by stringToBlindData, which the reply handler
    // frees; a task whose handler never ran (no reply, or a manager replaced at sign-out)
    // frees it here.
    if (!callbackRan && mireloHandler && blindData) {
        std::free(blindData);
    }
    if (uploadDevice) {
        uploadDevice->close();
        delete uploadDevice;
        uploadDevice = nullptr;
    }
}

void MireloTask::Start(int method) {
    if (url.isEmpty()) {
        qDebug() << "WARNING - Starting task with empty url";
    }
    MireloTaskController::Get()->addTask(this, method);
}

// While the main window is closing no handler is called. `callbackRan` then stays false, so the
// destructor still frees the blind data of a task with a `mireloHandler`.
void MireloTask::RunCallback(QString& replyText, int status, MireloReplyHeaders& replyHeaders) {
    MainWindow* window = getMainWindow();
    if (window && window->closing) {
        return;
    }
    if (mireloHandler) {
        // From here on the handler owns `blindData`; without the flag the destructor would free it
        // a second time.
        callbackRan = true;
        (MireloInstance()->*mireloHandler)(replyText, blindData, status, replyHeaders);
    } else if (agentUploadHandler) {
        (MireloAgentUploader::Get()->*agentUploadHandler)(replyText, blindData, status,
                                                          replyHeaders);
    }
}

MireloTaskController::MireloTaskController() {
    resetNetworkManager();
    dispatchTimer.setInterval(1000);
    connect(&dispatchTimer, &QTimer::timeout, this, &MireloTaskController::dispatchNext);
    // The timer keeps running with an empty queue too, because its tick is also what refills the
    // dispatch budget.
    dispatchTimer.start();
}

MireloTaskController::~MireloTaskController() {
    dispatchTimer.stop();
    // Waiting tasks have not yet been given to a network manager as children, so they are deleted
    // by hand. Their handlers are not called.
    for (const QueuedTask& queued : waitingTasks) {
        delete queued.task;
    }
    // At the program's exit the manager outlives the application object: it is left to the
    // system then.
    if (QCoreApplication::instance()) {
        delete networkManager;
    }
}

MireloTaskController* MireloTaskController::Get() {
    if (!instance) {
        instance = std::make_shared<MireloTaskController>();
        // The controller ends with the application object, not after it, so that its network
        // manager, and the replies still running at the end, are deleted, not left unfreed.
        static const bool endsWithTheApplication = [] {
            // Held in a static local, the registration happens once, however often the instance is
            // dropped and made again.
            qAddPostRoutine([] { MireloTaskController::instance.reset(); });
            return true;
        }();
        (void)endsWithTheApplication;
    }
    return instance.get();
}

void ResetMireloTaskControllerForTests() {
    MireloTaskController::instance.reset();
}

void MireloTaskController::resetNetworkManager() {
    if (networkManager) {
        // Deletion is deferred because this can be called from a reply handler, which runs inside
        // the old manager's own signal. Until it is gone the old manager may still report replies,
        // which `NetworkReply` recognises by their sender. Waiting tasks are kept and go out
        // through the new manager.
        networkManager->deleteLater();
    }
    networkManager = new QNetworkAccessManager();
    connect(networkManager, &QNetworkAccessManager::finished, this,
            &MireloTaskController::NetworkReply);
    connect(networkManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &MireloTaskController::onProxyAuthenticationRequired);
}

void MireloTaskController::addTask(MireloTask* task, int method) {
    task->taskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (requestLogOn()) {
        writeRequestLog(QStringLiteral("Queuing task: ") + task->taskId);
        writeRequestLog(urlForLog(task->url));
    }
    // A new task does not overtake waiting ones: after a tick either the budget is used up or the
    // queue is empty, and the budget does not grow until the next tick.
    if (dispatchBudget > 0) {
        --dispatchBudget;
        dispatchTask(task, method);
        return;
    }
    waitingTasks.append({task, method});
}

void MireloTaskController::dispatchNext() {
    // The peak is taken before the count is cleared, so it covers finished intervals and not the
    // one still running.
    peakCallsPerSecond = std::max(peakCallsPerSecond, callsThisSecond);
    writeRequestLog(QStringLiteral("Mirelo API rate: %1 calls/sec | peak: %2 | total: %3 | "
                                   "queued: %4")
                        .arg(callsThisSecond)
                        .arg(peakCallsPerSecond)
                        .arg(totalCalls)
                        .arg(waitingTasks.size()));
    dispatchBudget = dispatchesPerSecond;
    callsThisSecond = 0;
    // With 120 tasks waiting and 50 allowed per tick, three ticks send 50, 50 and 20. The 30 left
    // over let `addTask` send directly until the next tick.
    while (dispatchBudget > 0 && !waitingTasks.isEmpty()) {
        const QueuedTask next = waitingTasks.takeFirst();
        --dispatchBudget;
        dispatchTask(next.task, next.method);
    }
}

void MireloTaskController::dispatchTask(MireloTask* task, int method) {
    // A task in flight belongs to the manager that sends it, so a manager replaced at sign-out
    // or ended with the controller takes its unanswered tasks with it.
    task->setParent(networkManager);
    ++callsThisSecond;
    ++totalCalls;
    if (requestLogOn()) {
        writeRequestLog(QStringLiteral("Sending task: ") + task->taskId);
        writeRequestLog(urlForLog(task->url));
    }
    QNetworkRequest request(task->request);
    const QUrl target(task->url, QUrl::TolerantMode);
    request.setUrl(target);
    // A raw task goes out with just what its own `request` already carries, including its redirect
    // policy.
    if (!task->rawRequest) {
        Mirelo* client = MireloInstance();
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
        // The session's tokens and its app id go only to the configured service, never to
        // another host such as a share link's or a storage's; the app id also goes to the
        // share's own service while a share is open there.
        const bool toService =
            sameOrigin(target, QUrl(QString::fromStdString(GetApplicationState()->mireloBaseUrl),
                                    QUrl::TolerantMode));
        const bool toSession =
            toService || (!client->sessionBaseUrl.empty() &&
                          sameOrigin(target, QUrl(QString::fromStdString(client->sessionBaseUrl),
                                                  QUrl::TolerantMode)));
        if (!client->appId.empty() && toSession) {
            request.setRawHeader("App-ID", QByteArray::fromStdString(client->appId));
        }
        // At most one kind of token is sent: the share's token comes before the task's temporary
        // one, and that before the session's.
        if (!client->shareAuthToken.empty()) {
            request.setRawHeader("Share-Auth-Token",
                                 QByteArray::fromStdString(client->shareAuthToken));
            const std::string& email = GetApplicationState()->mireloShareURLUser;
            if (!email.empty()) {
                request.setRawHeader("Share-User-Email", QByteArray::fromStdString(email));
            }
        } else if (!task->tempAuthToken.isEmpty()) {
            // The host is tested inside this branch, so a task with a temporary token bound for
            // another host does not fall back to the session's token.
            if (toService) {
                request.setRawHeader("Temp-Auth-Token", task->tempAuthToken.toUtf8());
            }
        } else if (!client->authToken.empty() && toService) {
            request.setRawHeader("Auth-Token", QByteArray::fromStdString(client->authToken));
        }
        // The id is 32 hexadecimal digits without dashes or braces, so the Latin-1 conversion
        // loses nothing. The client is given the same id that goes into the header.
        const QString requestId = QUuid::createUuid().toString(QUuid::Id128);
        request.setRawHeader("X-Request-Id", requestId.toLatin1());
        client->storeUsedRequestId(requestId);
        // The handlers see the service's own status, 3xx included.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
    }
    // This link is how `NetworkReply`, `pendingFor` and `cancelRunning` find the task again from a
    // reply.
    request.setOriginatingObject(task);
    request.setTransferTimeout(transferTimeoutMs);
    // `jsonBody` is sent for the methods 0, 2 and 3; GET and DELETE ignore it.
    switch (method) {
        case 0:
            networkManager->post(request, task->jsonBody.toUtf8());
            break;
        case 1:
            networkManager->get(request);
            break;
        case 2:
            networkManager->sendCustomRequest(request, QByteArrayLiteral("PATCH"),
                                              task->jsonBody.toUtf8());
            break;
        case 3:
            networkManager->put(request, task->jsonBody.toUtf8());
            break;
        case 4:
            networkManager->deleteResource(request);
            break;
        default:
            break; // an unknown method sends nothing and is never answered
    }
}

void MireloTaskController::addRawPutFileRequestTask(MireloTask* task, unsigned int movieIndex) {
    // As a queued task: one still in flight goes with a manager replaced at sign-out.
    task->setParent(networkManager);
    // The request goes out as the caller built it, so it must already name the task as its
    // originating object for the reply to reach a handler. Neither the budget, the call counters
    // nor `transferTimeoutMs` applies here.
    QNetworkReply* reply = networkManager->put(task->request, task->uploadDevice);
    // The largest unsigned value stands for "no movie": the reply then gets no "movieId", and
    // neither progress nor a status text is written to the playlist.
    if (static_cast<unsigned int>(-1) != movieIndex) {
        reply->setProperty("movieId", movieIndex);
        connect(reply, &QNetworkReply::uploadProgress, this,
                &MireloTaskController::onUploadProgress);
    }
}

void MireloTaskController::addRawPostFileRequestTask(MireloTask* task) {
    task->setParent(networkManager);
    // The device is read while the transfer runs, so it must stay open until the reply has
    // finished. The task owns it and lives until then, unless its manager is deleted first.
    networkManager->post(task->request, task->uploadDevice);
}

MireloTaskController::Metrics MireloTaskController::getMetrics() const {
    return {callsThisSecond, peakCallsPerSecond, totalCalls, static_cast<int>(waitingTasks.size())};
}

void MireloTaskController::resetMetrics() {
    // The queue and the dispatch budget are untouched, so clearing the figures does not allow more
    // requests in the running second.
    callsThisSecond = 0;
    peakCallsPerSecond = 0;
    totalCalls = 0;
}

void MireloTaskController::NetworkReply(QNetworkReply* reply) {
    auto* task = qobject_cast<MireloTask*>(reply->request().originatingObject());
    // A direct call has no sender and is handled as a normal reply. For a reply of an old manager,
    // deleting the task also frees the blind data that its handler never received.
    if (sender() && sender() != networkManager) {
        // A reply of a manager replaced at sign-out: its task gets no answer.
        reply->deleteLater();
        if (task) {
            task->deleteLater();
        }
        return;
    }
    QString body = QString::fromUtf8(reply->readAll());
    if (requestLogOn()) {
        writeRequestLog(QStringLiteral("Response for task: ") + (task ? task->taskId : QString()));
        writeRequestLog(MaskForRequestLog(body));
    }
    // Without an HTTP answer the attribute is invalid and reads as 0. A refused connection is
    // reported to handlers as 404, while other failures of the transfer itself, such as a timeout,
    // keep 0.
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (0 == status && QNetworkReply::ConnectionRefusedError == reply->error()) {
        status = 404;
    }
    const QVariant movieId = reply->property("movieId");
    if (movieId.isValid()) {
        PlaylistController* playlist = GetPlaylistController();
        // The playlist's mutex is held from the lookup to the change of the text, so the movie is
        // found and altered under one lock.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId.toUInt());
        movie->transferStatusText =
            QNetworkReply::NoError != reply->error()
                ? QCoreApplication::translate("Mirelo", "Upload Error")
                : QCoreApplication::translate("Mirelo", "Finalising upload");
    }
    MireloReplyHeaders headers = reply->rawHeaderPairs();
    // The deletion waits for the event loop, so `reply` can still be read by `replyFailure` below.
    reply->deleteLater();
    if (task) {
        replyError = replyFailure(reply, transferTimeoutMs);
        if (!replyError.isEmpty() && requestLogOn()) {
            writeRequestLog(QStringLiteral("Request failed: ") + urlForLog(task->url) +
                            QStringLiteral(" | ") + replyError);
        }
        // Both fields are set just before the handler and cleared right after it, so a handler
        // that needs the reason or the address later must copy it.
        replyUrl = task->url;
        task->RunCallback(body, status, headers);
        replyError.clear();
        replyUrl.clear();
        task->deleteLater();
    }
}

void MireloTaskController::logUnreadableReply(const QString& reason) {
    logLine(QStringLiteral("Mirelo reply not understood: ") + urlForLog(replyUrl) + " | " + reason);
}

// The line is written as given; a caller must mask addresses first, as `logUnreadableReply` does.
void MireloTaskController::logLine(const QString& line) {
    MainWindow::vlrLogMessage(line.toStdString());
    writeRequestLog(line);
}

int MireloTaskController::pendingFor(MireloReplyHandler handler) const {
    int count = 0;
    for (const QueuedTask& queued : waitingTasks) {
        count += handler == queued.task->mireloHandler ? 1 : 0;
    }
    if (networkManager) {
        for (QNetworkReply* reply : networkManager->findChildren<QNetworkReply*>()) {
            auto* task = qobject_cast<MireloTask*>(reply->request().originatingObject());
            // A finished reply stays a child of the manager until its deferred deletion, so the
            // running test keeps it out of the count. A handler asking about itself therefore does
            // not count the request it is answering.
            count += task && handler == task->mireloHandler && reply->isRunning() ? 1 : 0;
        }
    }
    return count;
}

int MireloTaskController::cancelRunning(MireloReplyHandler handler) {
    int cancelled = 0;
    // Going backwards keeps the remaining indices valid: with matches at 1 and 3, removing 3
    // leaves 1 where it was.
    for (qsizetype i = waitingTasks.size() - 1; i >= 0; --i) {
        MireloTask* task = waitingTasks[i].task;
        if (handler != task->mireloHandler) {
            continue;
        }
        // The task leaves the queue before its handler runs, so `pendingFor` no longer counts it
        // and the timer cannot send it. With no reply to abort, the handler is called directly
        // with an empty text and status 0.
        waitingTasks.removeAt(i);
        QString nothing;
        MireloReplyHeaders headers;
        replyError = QCoreApplication::translate("Mirelo", "cancelled");
        task->RunCallback(nothing, 0, headers);
        replyError.clear();
        task->deleteLater();
        ++cancelled;
    }
    if (!networkManager) {
        return cancelled;
    }
    for (QNetworkReply* reply : networkManager->findChildren<QNetworkReply*>()) {
        auto* task = qobject_cast<MireloTask*>(reply->request().originatingObject());
        if (task && handler == task->mireloHandler && reply->isRunning()) {
            // The mark must come before the abort, which emits the finished signal at once:
            // `NetworkReply` runs inside that call and `replyFailure` reads the mark to answer
            // "cancelled".
            reply->setProperty("manualAbort", 1);
            reply->abort();
            ++cancelled;
        }
    }
    return cancelled;
}

void MireloTaskController::onUploadProgress(qint64 bytesReceived, qint64 bytesTotal) {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    const unsigned int id = reply->property("movieId").toUInt();
    PlaylistController* playlist = GetPlaylistController();
    {
        // The mutex has to be recursive: the abort below runs `NetworkReply` within this block,
        // and that locks it again on the same thread.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(id);
        if (5 == movie->transferState) {
            reply->setProperty("manualAbort", 2);
            reply->abort();
            return;
        }
        // 50 of 200 bytes give 25 %. An unknown total, which Qt reports as -1, shows 0 % like an
        // empty one. Clearing the status text drops any message left from before.
        movie->transferState = 2;
        // A total of 0 bytes shows 0 %.
        movie->transferProgress = bytesTotal > 0
                                      ? static_cast<int>(static_cast<float>(bytesReceived) /
                                                         static_cast<float>(bytesTotal) * 100.0F)
                                      : 0;
        if (!movie->transferStatusText.isEmpty()) {
            movie->transferStatusText.clear();
        }
    }
    // The dialog is updated after the lock is released, so the playlist is not held during its
    // work.
    if (PlayListDialog* dialog = PlayListDialog::Instance()) {
        dialog->updateLoadingProgress(id);
    }
}

void MireloTaskController::onProxyAuthenticationRequired(const QNetworkProxy&,
                                                         QAuthenticator* authenticator) {
    // Qt uses the authenticator as soon as this slot returns, so the question to the user has to
    // be finished within the call.
    const bool answered = takeProxyCredentials(
        [](const QString& message, QString& user, QString& password) {
            return askProxyCredentialsOver(getMainWindow(), message, user, password);
        },
        authenticator);
    if (!answered) {
        if (MainWindow* window = getMainWindow()) {
            window->hideBusyDialog();
        }
    }
}
