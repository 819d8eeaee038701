#include "app/orvane/orvane.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/translationstrings.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanetask.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/mainwindow/mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTimer>
#include <QUrl>

Orvane* Orvane::instance = nullptr;

Orvane* OrvaneInstance() {
    if (!Orvane::instance) {
        Orvane::instance = new Orvane();
    }
    return Orvane::instance;
}

void ResetOrvaneForTests() {
    delete Orvane::instance;
    Orvane::instance = nullptr;
}

void InstallOrvaneHooks() {
    // The connector's file is read without the client: made now, it would keep the empty
    // credentials of a state not yet loaded.
    GetApplicationHooks().orvaneAppDirs = [] { return Orvane::CheckOrvaneAppDirs(); };
}

Orvane::Orvane() {
    UpdateCredentialsFromApplicationState();
}

void Orvane::UpdateCredentialsFromApplicationState() {
    ApplicationState* state = GetApplicationState();
    serverUrl = QString::fromStdString(state->orvaneUrl);
    apiUser = QString::fromStdString(state->orvaneUser);
    apiKey = QString::fromStdString(state->orvaneApiKey);
}

QStringList Orvane::CheckOrvaneAppDirs() {
    QStringList found;
    QFile file(QDir::homePath() + QStringLiteral("/.local/share/orvane-connect/config.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return found;
    }
    const QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue& entry : config.value("accounts").toArray()) {
        const QJsonObject account = entry.toObject();
        if (!account.contains("api_key") || !account.contains("server_url") ||
            !account.contains("api_user")) {
            continue;
        }
        for (const char* key : {"api_key", "server_url", "api_user"}) {
            const QString value = account.value(QLatin1String(key)).toString();
            if (!value.isEmpty()) {
                found << value;
            }
        }
    }
    return found;
}

void Orvane::setupUserId(bool showSuccess) {
    QString expression = QStringLiteral("select id from User where username is \"%1\"")
                             .arg(orvaneQuotedLiteral(apiUser));
    auto* task = new OrvaneTask();
    task->query = setupQueryString(expression);
    task->SetCallback(&Orvane::setupUserIdResponse);
    // The flag travels in the pointer itself.
    task->blindData = reinterpret_cast<void*>(static_cast<quintptr>(showSuccess ? 1 : 0));
    task->Start(0);
}

void Orvane::setupUserIdResponse(QString& reply, void* blindData) {
    const bool showSuccess = 0 != reinterpret_cast<quintptr>(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    if (document.isArray()) {
        const QJsonArray rows = document.array().at(0).toObject().value("data").toArray();
        if (rows.isEmpty()) {
            return;
        }
        const QJsonValue id = rows.at(0).toObject().value("id");
        userId = id.isDouble() ? QString::number(id.toInteger()) : id.toString();
        if (showSuccess) {
            QTimer::singleShot(50, QCoreApplication::instance(), [] {
                QString title = TranslationStrings::GetLoggingIntoOrvaneHeaderString();
                QString text = TranslationStrings::GetLoggingIntoOrvaneMessageString();
                MessageBoxes::SingleButtonMessageBox(title, text, false);
            });
        }
        return;
    }
    const QJsonObject error = document.object();
    if (document.isObject() && error.contains("content") && error.contains("exception")) {
        const QString content = error.value("content").toString();
        QTimer::singleShot(50, QCoreApplication::instance(), [content] {
            QString title = TranslationStrings::GetErrorValidatingWithOrvane();
            QString text = TranslationStrings::GetErrorString() + content;
            MessageBoxes::SingleButtonMessageBox(title, text, false);
        });
    }
}

void Orvane::LogoutAndResetUI() {
    if (MainWindow* window = getMainWindow()) {
        window->closeOrvaneWindows();
        if (window->orvaneLoginDialog) {
            window->orvaneLoginDialog->resetNetworkManager();
        }
        if (window->orvaneDialog) {
            window->orvaneDialog->signInValidated = false;
        }
    }
    if (OrvaneBrowserDialog* browser = OrvaneBrowserDialog::instance) {
        browser->resetView();
    }
    // The replies still under way go with the old manager; a publish under way ends with them.
    GetOrvaneTaskController()->resetNetworkManager();
    publishEnded = true;
    linkedComponents.clear();
    // Nothing of the previous account stays: notes would go out under its user id until the
    // new one is known.
    userId.clear();
    exportProjects.clear();
    exportMovies.clear();
    projects.clear();
    movies.clear();
    reviewItems.clear();
    listItems.clear();
    notes.clear();
}

QImage Orvane::ScaleImage(QImage& image, int width, int height, bool transparent) {
    if (image.width() == width && image.height() == height) {
        return image.copy();
    }
    if (image.isNull() || image.height() == 0 || height == 0) {
        QImage empty(width, height, QImage::Format_ARGB32);
        empty.fill(transparent ? QColor(0, 0, 0, 0) : QColor(0, 0, 0, 255));
        return empty;
    }
    int scaledWidth = 0;
    int scaledHeight = 0;
    if (static_cast<float>(image.width()) / static_cast<float>(image.height()) >
        static_cast<float>(width) / static_cast<float>(height)) {
        scaledWidth = width;
        scaledHeight = image.height() * width / image.width();
    } else {
        scaledWidth = image.width() * height / image.height();
        scaledHeight = height;
    }
    const QImage scaled =
        image.scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage result(width, height, QImage::Format_ARGB32);
    result.fill(transparent ? QColor(0, 0, 0, 0) : QColor(0, 0, 0, 255));
    QPainter painter(&result);
    painter.drawImage((width - scaledWidth) / 2, (height - scaledHeight) / 2, scaled);
    painter.end();
    return result;
}
