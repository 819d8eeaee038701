#pragma once

// "Flow Preferences": every Flow setting of the application state in one form. Nothing is
// written while editing; Save writes all of them and the preferences file, and closing with
// edits not saved asks first.

#include <QDialog>

class ColourPickerButton;
class ColourPickerDialog;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ShotgunPreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunPreferencesDialog(QWidget* parent = nullptr);

    //! Whether any control differs from its setting (never while closing without a question,
    //! while the main window closes, or while hidden).
    bool haveUnsavedSettings();

    QLineEdit* lineEdit_ServerName = nullptr;
    QLabel* label_UserOrScriptName = nullptr;
    QLineEdit* lineEdit_UserOrScriptName = nullptr;
    QLabel* label_PasswordOrApiKey = nullptr;
    QLineEdit* lineEdit_PasswordOrApiKey = nullptr;
    QComboBox* comboBox_LoginStyle = nullptr;
    QLineEdit* lineEdit_CustomSeachField = nullptr;
    QComboBox* comboBox_UIEntitiesPerPage = nullptr;
    QCheckBox* checkBox_DownloadOriginalFile = nullptr;
    QCheckBox* checkBox_EnableLogging = nullptr;
    QCheckBox* checkBox_ignoreSSLWarnings = nullptr;
    QCheckBox* checkBox_DoNotRefreshUrls = nullptr;
    QComboBox* comboBox_playlistUpdate = nullptr;
    QLineEdit* lineEdit_sequenceGroupName = nullptr;
    QCheckBox* checkBox_AutoDelete = nullptr;
    QCheckBox* checkBox_EncryptFiles = nullptr;
    QLabel* label_watermarkEncryptedFiles = nullptr;
    QCheckBox* checkBox_watermarkEncryptedFiles = nullptr;
    QLabel* label_watermarkMessage = nullptr;
    QLineEdit* lineEdit_watermarkMessage = nullptr;
    ColourPickerButton* pushButton_ColourPicker = nullptr;
    QPushButton* pushButton = nullptr;
    ColourPickerDialog* colourPicker = nullptr;
    //! Alpha << 24 | blue << 16 | green << 8 | red, as the setting stores it.
    unsigned int watermarkColour = 0;
    bool closingWithoutConfirmation = false;

signals:
    void updateUINow();

public slots:
    void updateUI();
    //! Closes without the question, dropping the edits (logout, the main window's close).
    void closeWithoutSaveConfirmation();
    void currentColorHasChanged(const QColor& color);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private slots:
    void on_pushButton_clicked();
    void on_comboBox_LoginStyle_activated(int index);
    void on_checkBox_EncryptFiles_stateChanged(int state);
    void on_checkBox_watermarkEncryptedFiles_stateChanged(int state);
    void on_pushButton_ColourPicker_clicked();

private:
    void showColourOnButton();
    void applyLoginStyleTexts(int style);
    int entitiesPerPageChosen() const;
};
