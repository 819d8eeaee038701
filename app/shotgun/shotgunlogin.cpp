#include "app/shotgun/shotgunlogin.h"

#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/scripting/browserform.h"
#include "app/shotgun/shotgun.h"

#include "app/shotgun/shotguncell.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <yaml.h>

#include <cstdlib>

DesktopAppSession ScanDesktopAppAuthentication(const QByteArray& text) {
    DesktopAppSession found;
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) {
        return found;
    }
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.constData()),
                                 static_cast<size_t>(text.size()));
    std::string key;
    std::string login;
    std::string currentUser;
    bool nextIsKey = false;
    for (bool done = false; !done;) {
        yaml_token_t token;
        if (!yaml_parser_scan(&parser, &token)) {
            break;
        }
        switch (token.type) {
            case YAML_KEY_TOKEN:
                nextIsKey = true;
                break;
            case YAML_VALUE_TOKEN:
                nextIsKey = false;
                break;
            case YAML_SCALAR_TOKEN: {
                const std::string scalar(reinterpret_cast<const char*>(token.data.scalar.value),
                                         token.data.scalar.length);
                if (nextIsKey) {
                    key = scalar;
                } else if (key == "login") {
                    login = scalar;
                } else if (key == "current_user") {
                    currentUser = scalar;
                } else if (key == "session_token" && login == currentUser) {
                    found.sessionToken = scalar;
                    found.user = currentUser;
                }
                break;
            }
            case YAML_STREAM_END_TOKEN:
                done = true;
                break;
            default:
                break;
        }
        yaml_token_delete(&token);
    }
    yaml_parser_delete(&parser);
    return found;
}

namespace {

QLineEdit* field(const char* name, const QString& placeholder) {
    auto* edit = new QLineEdit();
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

QHBoxLayout* row(QWidget* widget, const char* name) {
    auto* layout = new QHBoxLayout();
    layout->setObjectName(name);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(widget);
    return layout;
}

QHBoxLayout* centred(QWidget* widget, const char* name) {
    auto* layout = new QHBoxLayout();
    layout->setObjectName(name);
    layout->addStretch();
    layout->addWidget(widget);
    layout->addStretch();
    return layout;
}

bool keyOrPasswordStyle(int style) {
    return 1 == style || 2 == style;
}

} // namespace

ShotgunLogin::ShotgunLogin(QWidget* parent)
    : QWidget(parent) {
    flowcell::useResources();
    setObjectName("ShotgunLogin");
    resize(507, 434);
    setWindowTitle(tr("Form"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->addStretch();
    label = new QLabel();
    label->setObjectName("label");
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setMaximumSize(440, 46);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(":/Resources/sg/vov_login_logo.png"));
    verticalLayout->addLayout(centred(label, "horizontalLayout_6"));
    verticalLayout->addSpacing(20);

    loginFrame = new QFrame();
    loginFrame->setObjectName("loginFrame");
    loginFrame->setFixedWidth(400);
    loginFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    loginFrame->setFrameShape(QFrame::Box);
    loginFrame->setFrameShadow(QFrame::Plain);
    loginFrame->setLineWidth(0);
    auto* inside = new QVBoxLayout(loginFrame);
    inside->setObjectName("verticalLayout_2");
    inside->addSpacing(20);
    shotgunServer = field("shotgunServer", tr("Server Url"));
    inside->addLayout(row(shotgunServer, "horizontalLayout_5"));
    inside->addSpacing(10);
    scriptName = field("scriptName", tr("Script Name"));
    inside->addLayout(row(scriptName, "horizontalLayout_2"));
    inside->addSpacing(10);
    apiKey = field("apiKey", tr("API Key"));
    apiKey->setEchoMode(QLineEdit::Password);
    inside->addLayout(row(apiKey, "horizontalLayout_4"));
    inside->addSpacing(10);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName("horizontalLayout");
    buttons->addSpacing(20);
    comboBox_LoginType = new QComboBox();
    comboBox_LoginType->setObjectName("comboBox_LoginType");
    comboBox_LoginType->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    comboBox_LoginType->addItems(
        {tr("Autodesk ID"), tr("API Key"), tr("Legacy"), tr("Desktop App")});
    buttons->addWidget(comboBox_LoginType);
    buttons->addStretch();
    shotgunCancelButton = new QPushButton(tr("Cancel"));
    shotgunCancelButton->setObjectName("shotgunCancelButton");
    buttons->addWidget(shotgunCancelButton);
    shotgunLoginButton = new QPushButton(tr("Login"));
    shotgunLoginButton->setObjectName("shotgunLoginButton");
    buttons->addWidget(shotgunLoginButton);
    buttons->addSpacing(20);
    inside->addLayout(buttons);
    inside->addSpacing(20);
    verticalLayout->addLayout(centred(loginFrame, "horizontalLayout_8"));
    verticalLayout->addSpacing(20);

    auto* status = new QHBoxLayout();
    status->setObjectName("horizontalLayout_3");
    statusLabel = new QLabel();
    statusLabel->setObjectName("statusLabel");
    statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(statusLabel);
    status->addSpacing(15);
    verticalLayout->addLayout(status);

    QMetaObject::connectSlotsByName(this);
    // The style first, then what it asks for, then Login.
    setTabOrder(shotgunServer, comboBox_LoginType);
    setTabOrder(comboBox_LoginType, scriptName);
    setTabOrder(scriptName, apiKey);
    setTabOrder(apiKey, shotgunLoginButton);
    setTabOrder(shotgunLoginButton, shotgunCancelButton);
    showMessage(QString(), false);
    shotgunServer->setPlaceholderText(QStringLiteral("https://mystudio.flow.example"));
    loginFrame->setStyleSheet(".QFrame{background-color: rgba(0%, 0%, 0%, 15%); border: 0px "
                              "solid black; border-radius: 10px;}");
}

void ShotgunLogin::setStyleFields(int style) {
    scriptName->setEnabled(keyOrPasswordStyle(style));
    apiKey->setEnabled(keyOrPasswordStyle(style));
}

void ShotgunLogin::reset() {
    shotgunServer->setEnabled(true);
    comboBox_LoginType->setEnabled(true);
    shotgunLoginButton->setEnabled(true);
    shotgunCancelButton->setEnabled(true);
    setStyleFields(comboBox_LoginType->currentIndex());
    showMessage(QString(), false);
}

void ShotgunLogin::setBusy() {
    for (QWidget* widget : std::initializer_list<QWidget*>{
             shotgunServer, scriptName, apiKey, comboBox_LoginType, shotgunLoginButton}) {
        widget->setEnabled(false);
    }
}

void ShotgunLogin::updateUserInterface() {
    ApplicationState* state = GetApplicationState();
    const int style = state->shotgunLoginMethod;
    {
        const QSignalBlocker blockCombo(comboBox_LoginType);
        comboBox_LoginType->setCurrentIndex(style);
    }
    {
        const QSignalBlocker blockServer(shotgunServer);
        const QSignalBlocker blockName(scriptName);
        const QSignalBlocker blockKey(apiKey);
        shotgunServer->setText(QString::fromStdString(state->shotgunUrl));
        scriptName->setText(QString::fromStdString(state->shotgunUsername));
        apiKey->setText(QString::fromStdString(state->shotgunApikey));
    }
    if (1 == style) {
        scriptName->setPlaceholderText(tr("Script User"));
        apiKey->setPlaceholderText(tr("API Key"));
    } else if (2 == style) {
        scriptName->setPlaceholderText(tr("Username"));
        apiKey->setPlaceholderText(tr("Password"));
    }
    setStyleFields(style);
    updateButtons();
}

void ShotgunLogin::updateButtons() {
    const bool site = !shotgunServer->text().isEmpty();
    const bool credentials = !scriptName->text().isEmpty() && !apiKey->text().isEmpty();
    shotgunLoginButton->setEnabled(
        site && (!keyOrPasswordStyle(comboBox_LoginType->currentIndex()) || credentials));
}

void ShotgunLogin::showMessage(const QString& text, bool isError) {
    statusLabel->setText(text);
    QPalette palette;
    palette.setColor(QPalette::WindowText, isError ? Qt::red : Qt::white);
    statusLabel->setPalette(palette);
    statusLabel->setAutoFillBackground(true);
    statusLabel->show();
}

void ShotgunLogin::on_shotgunServer_textChanged(const QString&) {
    updateButtons();
}

void ShotgunLogin::on_scriptName_textChanged(const QString&) {
    updateButtons();
}

void ShotgunLogin::on_apiKey_textChanged(const QString&) {
    updateButtons();
}

void ShotgunLogin::on_comboBox_LoginType_activated(int index) {
    GetApplicationState()->shotgunLoginMethod = index;
    setStyleFields(index);
    scriptName->setPlaceholderText(1 == index ? tr("Script User") : tr("Username"));
    apiKey->setPlaceholderText(1 == index ? tr("API Key") : tr("Password"));
    updateButtons();
}

void ShotgunLogin::on_shotgunCancelButton_clicked() {
    if (QWidget* window = parentWidget()) {
        window->hide();
    }
}

void ShotgunLogin::on_shotgunLoginButton_clicked() {
    QString typed = shotgunServer->text();
    if (typed.isEmpty()) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    const QString cleaned = QString::fromStdString(state->CleanUrlForIntegrations(typed));
    QUrl url(cleaned);
    if (!state->CheckUrlForIntegrations(url)) {
        return;
    }
    state->shotgunUrl = cleaned.toStdString();
    state->shotgunUsername = scriptName->text().toStdString();
    state->shotgunApikey = apiKey->text().toStdString();
    Shotgun* client = ShotgunInstance();
    client->apiUrl = cleaned + "/api3/json";
    client->publishThumbnailUrl = cleaned + "/upload/publish_thumbnail";
    client->uploadFileUrl = cleaned + "/upload/upload_file";
    QString site = cleaned;
    while (site.endsWith(QLatin1Char('/'))) {
        site.chop(1);
    }
    // A second click cannot start a second sign-in: everything waits for `reset`.
    setBusy();
    QString name = scriptName->text().trimmed();
    QString key = apiKey->text().trimmed();
    switch (state->shotgunLoginMethod) {
        case 1:
            showMessage(TranslationStrings::GetConnectingString(), false);
            client->Login(name, key, site);
            return;
        case 2: {
            showMessage(TranslationStrings::GetConnectingString(), false);
            QString code;
            client->Login(name, key, site, code);
            return;
        }
        case 3:
            if (!signInFromDesktopApp(url, site)) {
                reset();
                QString title = tr("Flow Desktop App Login Error");
                QString text = tr("Please install and login via the Flow desktop app");
                MessageBoxes::SingleButtonMessageBox(title, text, false);
            }
            return;
        default:
            break;
    }
    MainWindow* window = getMainWindow();
    BrowserForm* form = window ? window->browserForms[3].get() : nullptr;
    if (!form) {
        reset();
        return;
    }
    client->siteUrl = site;
    form->show();
    form->raise();
    form->watchForSessionCookie = true;
    std::string renew = (site + "/auth/renew").toStdString();
    form->SetUrl(renew);
    // The sign-in goes on in the web form; the panel takes input again meanwhile.
    reset();
}

bool ShotgunLogin::signInFromDesktopApp(const QUrl& site, const QString& cleaned) {
    const QString host = site.host(QUrl::FullyDecoded).trimmed();
    const QString label = host.section(QLatin1Char('.'), 0, 0);
    const QString base = QDir::homePath() + "/.shotgun/";
    QString path = base + host + "/authentication.yml";
    if (!QFileInfo::exists(path)) {
        const QString labelPath = base + label + "/authentication.yml";
        if (label == host || !QFileInfo::exists(labelPath)) {
            return false;
        }
        // The folder of the host's first label may hold another site's sign-in: its token goes
        // to this host only when the user says so.
        QString title = tr("Flow Desktop App Login");
        QString text = tr("The Flow desktop app's sign-in in \"%1\" is not for \"%2\" alone. "
                          "Send its session token to %2?")
                           .arg(QDir::toNativeSeparators(base + label), host);
        QString yes = tr("Use It");
        QString no = tr("Cancel");
        if (QMessageBox::Yes != MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
            return false;
        }
        path = labelPath;
    }
    long long length = 0;
    char* data = ReadMalloc(path.toLocal8Bit().constData(), length);
    if (!data || length <= 0) {
        std::free(data);
        return false;
    }
    const QByteArray text(data, static_cast<qsizetype>(length));
    std::free(data);
    const DesktopAppSession session = ScanDesktopAppAuthentication(text);
    if (session.sessionToken.empty() || session.user.empty()) {
        return false;
    }
    Shotgun* client = ShotgunInstance();
    client->siteUrl = cleaned;
    std::string token = session.sessionToken;
    std::string user = session.user;
    std::string siteText = cleaned.toStdString();
    client->SetSessionIdFromDesktopAppLogin(token, user, siteText);
    return true;
}
