#include "app/transfer/transferendings.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>

void endTransferOfItem(unsigned int movieId, const QString& status, bool error) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    if (!movie) {
        return;
    }
    movie->transferProgress = 100;
    movie->downloading = false;
    movie->uploading = false;
    if (!status.isEmpty()) {
        movie->transferStatusText = status;
        movie->transferStatusIsError = error;
    }
}

void uploadFinished(Movie& movie) {
    movie.transferProgress = 100;
    movie.uploading = false;
}

TransferPlaylistLock::TransferPlaylistLock() {
    GetPlaylistController();
    playlist = PlaylistController::instance;
    playlist->Lock();
}

TransferPlaylistLock::~TransferPlaylistLock() {
    playlist->UnLock();
}

void refreshTransferRow(unsigned int movieId) {
    MainWindow* window = getMainWindow();
    if (window && window->playListDialog) {
        window->playListDialog->updateLoadingProgress(movieId);
    }
}

bool askProxyCredentials(const QString& message, QString& user, QString& password) {
    MainWindow* window = getMainWindow();
    return askProxyCredentialsOver(window ? static_cast<QWidget*>(window->playListDialog) : nullptr,
                                   message, user, password);
}

bool askProxyCredentialsOver(QWidget* parent, const QString& message, QString& user,
                             QString& password) {
    QString text = message;
    UsernamePasswordDialog dialog(text, user, password, parent);
    dialog.exec();
    if (!dialog.accepted) {
        return false;
    }
    user = dialog.userText();
    password = dialog.passwordText();
    return true;
}

void markRequestsForCredentials(QNetworkAccessManager* manager, QNetworkReply* reply) {
    const QString host = reply->url().host();
    for (QNetworkReply* other : manager->findChildren<QNetworkReply*>()) {
        if (other->url().host() == host && !other->isFinished()) {
            other->setProperty("manualAbort", 1);
            if (other->url() != reply->url()) {
                other->abort();
            }
        }
    }
}

bool takeProxyCredentials(const ProxyPrompt& prompt, QAuthenticator* authenticator) {
    ApplicationState* state = GetApplicationState();
    QString user = QString::fromStdString(state->proxyUsername);
    QString password = QString::fromStdString(state->proxyPassword);
    if (!prompt || !prompt(QString::fromStdString(state->proxyServer), user, password)) {
        return false;
    }
    state->proxyUsername = user.toStdString();
    state->proxyPassword = password.toStdString();
    MainWindow::SetupProxyServerSupport();
    authenticator->setUser(user);
    authenticator->setPassword(password);
    return true;
}

void answerProxyCredentials(QNetworkAccessManager* manager, const ProxyPrompt& prompt,
                            QAuthenticator* authenticator) {
    if (!takeProxyCredentials(prompt, authenticator)) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) {
        bool fresh = false;
        {
            TransferPlaylistLock lock;
            fresh = playlist->GetMovie(reply->property("movieId").toUInt())->transferProgress == 0;
        }
        if (fresh && !reply->isFinished()) {
            reply->setProperty("resubmit", 1);
            reply->abort();
        }
    }
}
