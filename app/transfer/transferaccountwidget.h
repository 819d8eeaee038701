#pragma once

#include "app/core/filetransferaccount.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ColourPickerButton;
class ColourPickerDialog;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

//! What the three account editor panels share: the form frame (account type, name, the kind's
//! rows, path, the switches, the watermark row, Save and the message line), loading an
//! account, the unsaved test, the write-back, Save, the kind switch and the watermark colour.
//! A panel edits the stored account object itself; edits reach it on Save.
//!
//! A panel works on its own: give it an account with `setNewFileTransferAccount`. The page that
//! embeds it learns of a save through `accountsChanged` and of a kind switch (the account in the
//! application state's list already replaced) through `kindChanged`, which should load the new
//! account into the panel of its kind.
class TransferAccountWidget : public QWidget {
    Q_OBJECT

public:
    ~TransferAccountWidget() override;

    void setNewFileTransferAccount(std::shared_ptr<FileTransferAccount> account);
    //! Whether a control differs from its field of the account (false without an account).
    bool HaveUnsavedSettings() const;
    //! Writes the form into the account.
    void SetupFileTransferAccount();
    void closeColourDialog();
    void ClearMessage();

    //! The panel's own index in the account-type combo: 0 FTP, 1 S3, 2 AliCloud.
    int kindIndex() const { return _kindIndex; }
    std::shared_ptr<FileTransferAccount> account;
    std::uint32_t workingColour = 0;

    std::function<void()> accountsChanged;
    std::function<void(std::shared_ptr<FileTransferAccount>)> kindChanged;

    QComboBox* comboBox_accountType = nullptr;
    QLineEdit* lineEditAccountName = nullptr;
    QLineEdit* lineEditPath = nullptr;
    QCheckBox* checkBox_EnableLogging = nullptr;
    QCheckBox* checkBoxAutoDelete = nullptr;
    QCheckBox* checkBox_EncryptFiles = nullptr;
    QCheckBox* watermarkBox = nullptr;
    QLineEdit* watermarkMessage = nullptr;
    ColourPickerButton* colourButton = nullptr;
    QPushButton* saveButton = nullptr;
    QLabel* message = nullptr;
    ColourPickerDialog* colourPicker = nullptr;

signals:
    void updateUINow();

public slots:
    void updateUI();
    void currentColorHasChanged(const QColor& color);

protected:
    TransferAccountWidget(int kindIndex, const char* objectName, QSize size, QWidget* parent);

    //! Form building, in the order of the rows.
    QLineEdit* addTextRow(const QString& label, const char* objectName, bool hidden = false);
    void bindText(QLineEdit* edit, std::function<QString&(FileTransferAccount&)> field);
    //! The "Path:" row; an empty path is written as "/".
    void addPathRow();
    //! A check box in the field column.
    QCheckBox* addSwitch(const QString& text, const char* objectName);
    //! The rows after the kind's own: path, switches, watermark, Save, message; then the slots
    //! are connected by object name.
    void finishForm(const char* watermarkBoxName, const char* watermarkMessageName,
                    const char* colourButtonName, const char* saveButtonName);

    // The kind's controls beyond the bound texts.
    virtual void addKindSwitches() {}
    virtual void loadKindControls() {}
    virtual bool kindControlsDiffer() const { return false; }
    virtual void saveKindControls() {}
    virtual void enableKindControls(bool writable) { (void)writable; }

    // The slots of the derived panels land here.
    void save();
    void switchKind(int index);
    void encryptChanged(int state);
    void watermarkChanged(int state);
    void colourClicked();

    QFormLayout* formLayout = nullptr;

private:
    struct BoundText {
        QLineEdit* edit;
        std::function<QString&(FileTransferAccount&)> field;
    };
    std::vector<BoundText> _texts;
    int _kindIndex;
    void showColour();
    //! True when no other stored account has the form's name (ignoring case).
    bool nameIsFree(const QString& name) const;
    void refuseDuplicateName();
};
