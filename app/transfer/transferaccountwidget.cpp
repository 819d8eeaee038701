/*
 * Builds and runs the editing form for one transfer account, with the controls common to all
 * kinds; the kind's own controls are handled through calls such as addKindSwitches and
 * saveKindControls. The form is built in steps, then setNewFileTransferAccount hands in an account
 * and updateUI loads it into the controls. Edits stay in the controls, and the colour in
 * workingColour, until SetupFileTransferAccount writes them into the shared account object. Saving
 * and switching the kind both go through that step, after checking that a changed name is free.
 */
#include "app/transfer/transferaccountwidget.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/colour/colourpickerbutton.h"
#include "app/colour/colourpickerdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int savedMessageMilliseconds = 3000;

// Red sits in the lowest byte and alpha in the highest: 0x800000FF is red 255, green 0, blue 0,
// alpha 128. currentColorHasChanged packs in the same order.
QColor unpack(std::uint32_t rgba) {
    return QColor(static_cast<int>(rgba & 0xff), static_cast<int>((rgba >> 8) & 0xff),
                  static_cast<int>((rgba >> 16) & 0xff), static_cast<int>((rgba >> 24) & 0xff));
}

} // namespace

// Makes only the type and name rows. addPathRow and finishForm must both have run before an
// account is handed in, because updateUI uses the path field, the switches and the save button
// without testing them.
TransferAccountWidget::TransferAccountWidget(int kindIndex, const char* objectName, QSize size,
                                             QWidget* parent)
    : QWidget(parent)
    , _kindIndex(kindIndex) {
    setObjectName(objectName);
    resize(size);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(14, 25, 14, -1);
    formLayout = new QFormLayout;
    formLayout->setObjectName(kindIndex == 0 ? "formLayout" : "formLayout_3");
    verticalLayout->addLayout(formLayout);

    auto* typeLabel = new QLabel(tr("Account Type:"), this);
    typeLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    comboBox_accountType = new QComboBox(this);
    comboBox_accountType->setObjectName("comboBox_accountType");
    comboBox_accountType->setIconSize(QSize(32, 32));
    // The order of the items is the kind index: 0 FTP, 1 S3, 2 AliCloud. _kindIndex and the switch
    // in switchKind count the same way, so all must change together.
    comboBox_accountType->addItem(QIcon(":/Resources/GenericNetworkIcon.png"), tr("FTP"));
    comboBox_accountType->addItem(QIcon(":/Resources/AWSNetworkIcon.png"), tr("S3"));
    comboBox_accountType->addItem(QIcon(":/Resources/AliCloudIcon.png"), tr("AliCloud"));
    formLayout->addRow(typeLabel, comboBox_accountType);
    lineEditAccountName = addTextRow(tr("Account Name:"), "lineEditAccountName");
    bindText(lineEditAccountName, [](FileTransferAccount& a) -> QString& { return a.accountName; });

    colourPicker = new ColourPickerDialog(this);
    colourPicker->hide();
    connect(colourPicker, &ColourPickerDialog::currentColorChanged, this,
            &TransferAccountWidget::currentColorHasChanged);
    connect(this, &TransferAccountWidget::updateUINow, this, &TransferAccountWidget::updateUI);
}

TransferAccountWidget::~TransferAccountWidget() = default;

// Appends a row at the end of the form, so the order of calls is the order on screen. `hidden`
// masks only the display; text() still gives what was typed. The row is not tied to an account
// field until bindText is called.
QLineEdit* TransferAccountWidget::addTextRow(const QString& label, const char* objectName,
                                             bool hidden) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    if (hidden) {
        edit->setEchoMode(QLineEdit::Password);
    }
    formLayout->addRow(new QLabel(label, this), edit);
    return edit;
}

// `field` is called afresh with the current account on each load, comparison and save, so it must
// return a reference to a member of the account it is given, not to a temporary.
void TransferAccountWidget::bindText(QLineEdit* edit,
                                     std::function<QString&(FileTransferAccount&)> field) {
    _texts.push_back({edit, std::move(field)});
}

// The path is not bound like the other texts because saving treats it differently: an empty one
// becomes "/".
void TransferAccountWidget::addPathRow() {
    lineEditPath = addTextRow(tr("Path:"), "lineEditPath");
}

QCheckBox* TransferAccountWidget::addSwitch(const QString& text, const char* objectName) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(objectName);
    box->setStyleSheet("QCheckBox:disabled { color: gray }");
    formLayout->addRow(QString(), box);
    return box;
}

// Adds the rest of the form after the text rows. The place of the addKindSwitches call puts the
// kind's own switches between logging and auto delete.
void TransferAccountWidget::finishForm(const char* watermarkBoxName,
                                       const char* watermarkMessageName,
                                       const char* colourButtonName, const char* saveButtonName) {
    checkBox_EnableLogging = addSwitch(tr("Enable logging"), "checkBox_EnableLogging");
    addKindSwitches();
    checkBoxAutoDelete = addSwitch(tr("Auto delete remote copy"), "checkBoxAutoDelete");
    checkBox_EncryptFiles = addSwitch(tr("Encrypt downloaded files"), "checkBox_EncryptFiles");
    watermarkBox = addSwitch(tr("Watermark encrypted files"), watermarkBoxName);
    auto* watermarkRow = new QHBoxLayout;
    watermarkRow->setContentsMargins(-1, 0, -1, -1);
    watermarkMessage = new QLineEdit(this);
    watermarkMessage->setObjectName(watermarkMessageName);
    watermarkMessage->setPlaceholderText(tr("Watermark Message"));
    colourButton = new ColourPickerButton(this);
    colourButton->setObjectName(colourButtonName);
    colourButton->setText(QString());
    watermarkRow->addWidget(watermarkMessage);
    watermarkRow->addWidget(colourButton);
    formLayout->addRow(QString(), watermarkRow);

    // The cast relies on the constructor having installed a QVBoxLayout as this widget's layout.
    auto* verticalLayout = static_cast<QVBoxLayout*>(layout());
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    saveButton = new QPushButton(tr("Save"), this);
    saveButton->setObjectName(saveButtonName);
    horizontalLayout->addWidget(saveButton);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    message = new QLabel(tr("Message"), this);
    message->setObjectName("message");
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(_kindIndex != 0);
    verticalLayout->addWidget(message);
    // Connects slots named on_<object name>_<signal> to the children that exist now, so it must
    // follow the creation of all named controls; one added later would stay unconnected.
    QMetaObject::connectSlotsByName(this);
}

// The colour is copied so that the picker can change it without touching the account. With a null
// account updateUI returns at once and the controls keep their last contents.
void TransferAccountWidget::setNewFileTransferAccount(std::shared_ptr<FileTransferAccount> given) {
    account = std::move(given);
    workingColour = account ? account->watermarkRGBA : 0;
    message->hide();
    emit updateUINow();
}

void TransferAccountWidget::showColour() {
    // The swatch of the working colour.
    QPixmap swatch(16, 16);
    // A new pixmap has undefined contents, and a translucent colour would blend with them.
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.fillRect(swatch.rect(), unpack(workingColour));
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    colourButton->setIcon(QIcon(swatch));
    colourButton->update();
}

// Loads the account into the controls and discards unsaved edits. Signals are blocked around each
// change to a common control, so that loading is not taken for input by the user, such as a choice
// of another kind.
void TransferAccountWidget::updateUI() {
    if (!account) {
        return;
    }
    const bool writable = !account->readonly;
    {
        const QSignalBlocker blocker(comboBox_accountType);
        comboBox_accountType->setCurrentIndex(_kindIndex);
    }
    for (const BoundText& bound : _texts) {
        const QSignalBlocker blocker(bound.edit);
        bound.edit->setText(bound.field(*account));
        bound.edit->setEnabled(writable);
    }
    const auto setBox = [](QCheckBox* box, bool checked, bool enabled) {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
        box->setEnabled(enabled);
    };
    {
        const QSignalBlocker blocker(lineEditPath);
        lineEditPath->setText(account->path);
        lineEditPath->setEnabled(writable);
    }
    {
        const QSignalBlocker blocker(watermarkMessage);
        watermarkMessage->setText(account->watermarkMessage);
    }
    setBox(checkBox_EnableLogging, account->enableLogging, writable);
    setBox(checkBoxAutoDelete, account->autoDelete, writable);
    setBox(checkBox_EncryptFiles, account->encryptFileOnSave, writable);
    // The watermark depends on encryption. In a writable account with encryption on and the
    // watermark off, the box can be clicked but the message and the colour button stay disabled.
    setBox(watermarkBox, account->watermarkEnabled, writable && account->encryptFileOnSave);
    const bool watermarkOn = writable && account->encryptFileOnSave && account->watermarkEnabled;
    watermarkMessage->setEnabled(watermarkOn);
    colourButton->setEnabled(watermarkOn);
    comboBox_accountType->setEnabled(writable);
    saveButton->setEnabled(writable);
    // The kind's controls are filled first and then enabled or disabled as a group, following the
    // same read-only rule.
    loadKindControls();
    enableKindControls(writable);
    showColour();
    if (writable) {
        message->hide();
    } else {
        message->setText(tr("This account has been set to read only by your admin"));
        message->show();
    }
}

// Compares the controls with the account without changing either. Texts are trimmed as they would
// be on saving, so a space typed after a name is no change. The kind's own controls are asked
// last, and only when everything else is equal.
bool TransferAccountWidget::HaveUnsavedSettings() const {
    if (!account) {
        return false;
    }
    for (const BoundText& bound : _texts) {
        if (bound.edit->text().trimmed() != bound.field(*account)) {
            return true;
        }
    }
    return lineEditPath->text().trimmed() != account->path ||
           checkBox_EnableLogging->isChecked() != account->enableLogging ||
           checkBoxAutoDelete->isChecked() != account->autoDelete ||
           checkBox_EncryptFiles->isChecked() != account->encryptFileOnSave ||
           watermarkBox->isChecked() != account->watermarkEnabled ||
           watermarkMessage->text().trimmed() != account->watermarkMessage ||
           workingColour != account->watermarkRGBA || kindControlsDiffer();
}

// The reverse of updateUI: writes every control into the account object. It checks no name and
// tells nobody; its callers here check the name before and notify after.
void TransferAccountWidget::SetupFileTransferAccount() {
    if (!account) {
        return;
    }
    for (const BoundText& bound : _texts) {
        bound.field(*account) = bound.edit->text().trimmed();
    }
    const QString path = lineEditPath->text().trimmed();
    // An account never gets an empty path from this form: "" or "  " is stored as "/".
    account->path = path.isEmpty() ? QStringLiteral("/") : path;
    account->enableLogging = checkBox_EnableLogging->isChecked();
    account->autoDelete = checkBoxAutoDelete->isChecked();
    account->encryptFileOnSave = checkBox_EncryptFiles->isChecked();
    account->watermarkEnabled = watermarkBox->isChecked();
    account->watermarkMessage = watermarkMessage->text().trimmed();
    account->watermarkRGBA = workingColour;
    saveKindControls();
}

// Null entries in the list are skipped, and names differing only in case are equal. Renaming
// "Work" to "WORK" is allowed, but not when another account is called "work".
bool TransferAccountWidget::nameIsFree(const QString& name) const {
    // The edited account does not count: its name may change its letter case.
    const auto& accounts = GetApplicationState()->fileTransferAccounts;
    return std::none_of(accounts.begin(), accounts.end(), [&](const auto& other) {
        return other && other != account &&
               other->accountName.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void TransferAccountWidget::refuseDuplicateName() {
    QString title = tr("Duplicate Account Name");
    QString text = tr("A file transfer account with this account name already exists. Please "
                      "select a unique account name.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

// Only a changed name is checked, so an account whose name was left alone can be saved whatever
// the others are called. On refusal nothing is written and the edits stay in the form.
void TransferAccountWidget::save() {
    if (!account) {
        return;
    }
    const QString name = lineEditAccountName->text().trimmed();
    if (name != account->accountName && !nameIsFree(name)) {
        refuseDuplicateName();
        return;
    }
    SetupFileTransferAccount();
    // The callback is optional and runs after the account holds the new values, so its receiver
    // sees them.
    if (accountsChanged) {
        accountsChanged();
    }
    closeColourDialog();
    message->setText(tr("File Transfer Settings Saved"));
    message->show();
    // Passing `this` as the context drops the pending call if the widget is destroyed first.
    QTimer::singleShot(savedMessageMilliseconds, this, &TransferAccountWidget::ClearMessage);
}

// An account object cannot change its class, so a new one of the chosen kind is made from the old
// and takes its place in the list. Choosing the present kind does nothing.
void TransferAccountWidget::switchKind(int index) {
    if (index == _kindIndex || !account) {
        return;
    }
    const QString name = lineEditAccountName->text().trimmed();
    if (name != account->accountName && !nameIsFree(name)) {
        {
            // Puts the box back on the present kind, since the switch is refused, without
            // signalling another change.
            const QSignalBlocker blocker(comboBox_accountType);
            comboBox_accountType->setCurrentIndex(_kindIndex);
        }
        refuseDuplicateName();
        return;
    }
    // The edits go into the old account first, because the replacement is constructed from it and
    // would otherwise miss them.
    SetupFileTransferAccount();
    std::shared_ptr<FileTransferAccount> replacement;
    switch (index) {
        case 0:
            replacement = std::make_shared<FTPFileTransferAccount>(account.get());
            break;
        case 1:
            replacement = std::make_shared<S3FileTransferAccount>(account.get());
            break;
        case 2:
            replacement = std::make_shared<AliCloudFileTransferAccount>(account.get());
            break;
        default:
            return;
    }
    auto& accounts = GetApplicationState()->fileTransferAccounts;
    // Entries are compared by pointer, so the replacement keeps the old account's position. This
    // widget still holds the old object; the new one reaches a form only through kindChanged.
    std::replace(accounts.begin(), accounts.end(), account, replacement);
    if (kindChanged) {
        kindChanged(replacement);
    }
}

// The watermark box is disabled but keeps its check mark, so turning encryption off and on again
// brings the watermark controls back as they were. The picker closes when the colour can no longer
// be edited.
void TransferAccountWidget::encryptChanged(int state) {
    const bool on = state == Qt::Checked;
    watermarkBox->setEnabled(on);
    const bool watermarkOn = on && watermarkBox->isChecked();
    watermarkMessage->setEnabled(watermarkOn);
    colourButton->setEnabled(watermarkOn);
    if (!watermarkOn) {
        closeColourDialog();
    }
}

// Encryption needs no test here, because the box can be clicked only while encryption is on.
void TransferAccountWidget::watermarkChanged(int state) {
    const bool on = state == Qt::Checked;
    watermarkMessage->setEnabled(on);
    colourButton->setEnabled(on);
    if (!on) {
        closeColourDialog();
    }
}

// The picker starts from the working colour, so reopening it before saving continues from the last
// choice, not from the stored colour.
void TransferAccountWidget::colourClicked() {
    colourPicker->show();
    colourPicker->raise();
    colourPicker->setCurrentColor(unpack(workingColour));
    colourPicker->updateUINow();
}

// Each part is widened to an unsigned type before shifting, as an alpha of 128 or more shifted by
// 24 does not fit a signed int. Only the working colour and the swatch change; the account gets
// the colour on saving.
void TransferAccountWidget::currentColorHasChanged(const QColor& color) {
    workingColour = (static_cast<std::uint32_t>(color.alpha()) << 24) |
                    (static_cast<std::uint32_t>(color.blue()) << 16) |
                    (static_cast<std::uint32_t>(color.green()) << 8) |
                    static_cast<std::uint32_t>(color.red());
    showColour();
}

void TransferAccountWidget::closeColourDialog() {
    colourPicker->close();
}

void TransferAccountWidget::ClearMessage() {
    message->hide();
}
