// The colour dialog's colour management: the colour-space combos, the configuration and LUT
// controls, profile files, presets and drops.
#include "tests/app/colour/colourtestsupport.h"

#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/textentrydialog.h"
#include "app/colour/colourgluedialog.h"
#include "app/colour/colourgluedialogform.h"
#include "app/colour/colourgluelineedit.h"
#include "app/colour/coloursettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <memory>

using colourtest::ColourTest;

namespace {

// The same file serves as the built-in configuration and as the one the tests choose by hand. What
// tells the two states apart is the controller's configPath, which is empty again once the chosen
// one is cleared.
const std::string defaultConfig = std::string(MIRELO_OCIO_DIR) + "/config.ocio";

QStringList items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) {
        out << box->itemText(i);
    }
    return out;
}

//! The dialog with its drop handler in reach.
class DropTarget : public ColourGlueDialog {
public:
    using ColourGlueDialog::dropEvent;
};

// Gives each test a fresh dialog over a controller that has the built-in configuration loaded.
// Tests reach the controls through ui, feed file choosers through KVFileDialog::answerForTests and
// text entries through answerEntry, then compare the controller, the current profile and the
// widgets, which have to agree.
class ConfigTest : public ColourTest {
protected:
    void SetUp() override {
        ColourTest::SetUp();
        // As the program starts: the built-in configuration in use, no configuration chosen.
        OcioController* colour = GetOcioController();
        colour->defaultConfigPath = defaultConfig;
        colour->LoadDefaultConfig(defaultConfig);
        // Created after the configuration is loaded, so the dialog starts from a controller that
        // is ready. It has to be a DropTarget although the member is typed as the base class,
        // because drop() casts it back without a check.
        dialog = std::make_unique<DropTarget>();
        // Borrowed from the dialog: it must not be used after the dialog is reset.
        ui = dialog->ui;
    }
    void TearDown() override {
        // The dialog goes first, while what the base fixture set up still exists.
        dialog.reset();
        ColourTest::TearDown();
    }

    // Creates a file in the test's folder and returns its path as joined, not in canonical form.
    // The default content is a single letter, enough where just the name or the path matters.
    // EXPECT is used because ASSERT cannot return from a function with a result.
    QString file(const QString& name, const QByteArray& content = "x") const {
        const QString path = QDir(folder).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path;
    }

    //! Drops the paths on the dialog; whether the drop was taken.
    bool drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        data.setUrls(urls);
        // The event keeps a pointer to the mime data, so the data has to be declared before it and
        // outlive it.
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts as refused, so the result reflects what the handler decides.
        event.setAccepted(false);
        static_cast<DropTarget*>(dialog.get())->dropEvent(&event);
        return event.isAccepted();
    }

    //! Answers the next text entry with the text (OK), or cancels it when `ok` is false.
    static void answerEntry(const QString& text, bool ok = true) {
        // Call this before the action that opens the entry. The timer fires once an event loop
        // runs, which is the entry's own modal loop, and the entry is then the active modal
        // widget. Called afterwards it would come too late, as the action does not return until
        // the entry is closed.
        QTimer::singleShot(0, [text, ok] {
            auto* entry = qobject_cast<TextEntryDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, entry);
            entry->findChild<QLineEdit*>()->setText(text);
            auto* buttons = entry->findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    }

    std::unique_ptr<ColourGlueDialog> dialog;
    Ui_ColourGlueDialog* ui = nullptr;
};

} // namespace

// "None" is added when the list is empty, when it is offered, or when the wanted name is empty or
// "None", but not a second time if the list already has it. Names match ignoring case and the last
// match wins: {"a", "A"} with "a" selects index 1. An unknown name such as "log" adds nothing and
// falls back to index 0.
TEST(ColourComboBox, UpdateComboBoxOffersNoneByItsRules) {
    QComboBox box;
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::string current;
        bool offerNone;
        QStringList shown;
        int selected;
    };
    const std::vector<Case> cases = {
        {"empty list", {}, "sRGB", false, {"None"}, 0},
        {"found ignoring case", {"Linear", "sRGB"}, "srgb", false, {"Linear", "sRGB"}, 1},
        {"unknown name", {"Linear", "sRGB"}, "log", false, {"Linear", "sRGB"}, 0},
        {"empty name", {"Linear", "sRGB"}, "", false, {"Linear", "sRGB", "None"}, 2},
        {"None asked", {"Linear"}, "None", false, {"Linear", "None"}, 1},
        {"None present", {"None", "Linear"}, "", true, {"None", "Linear"}, 0},
        {"offered", {"warm", "cool"}, "cool", true, {"warm", "cool", "None"}, 1},
        {"last equal wins", {"a", "A"}, "a", false, {"a", "A"}, 1},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // The box is shared by all cases, so it holds old entries as well as this one; the update
        // has to clear them before it fills in its own.
        box.addItem("stale");
        ColourGlueDialog::UpdateComboBox(&box, c.entries, c.current, c.offerNone);
        EXPECT_EQ(c.shown, items(&box));
        EXPECT_EQ(c.selected, box.currentIndex());
    }
}

TEST_F(ConfigTest, WithoutAConfigurationTheFourCombosAreOffAndALoadedOneFillsThem) {
    dialog->updateUI();
    QComboBox* combos[] = {ui->comboBox_selectOcioInputColourSpace, ui->comboBox_selectOcioLook,
                           ui->comboBox_selectOcioOutputColourSpace,
                           ui->comboBox_selectOcioDisplay};
    for (QComboBox* box : combos) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_EQ("Config Path", ui->ocioConfigPath->fullText());
    EXPECT_FALSE(ui->pushButton_clearOcioConfig->isEnabled());
    EXPECT_EQ("LUT Path", ui->lutPath->fullText());
    EXPECT_FALSE(ui->pushButton_ResetToEnv->isEnabled());
    EXPECT_EQ(QStringList({"After OCIO", "Before OCIO"}), items(ui->comboBox_lutOrder));
    EXPECT_EQ(QStringList({"Default"}), items(ui->comboBox_Profiles));

    // The first half runs without an item. It is created here so that the choice below has an item
    // whose profile name can be checked.
    Movie* item = currentItem("graded");
    // Stands in for the file chooser: it checks the caption and filter it is asked with and
    // returns the chosen paths. An empty list counts as cancelled.
    KVFileDialog::answerForTests = [](const QString& caption, const QString& filter) {
        EXPECT_EQ("Open", caption);
        EXPECT_EQ("OCIO (*.ocio);;*.*", filter);
        return QStringList{QString::fromStdString(defaultConfig)};
    };
    ui->pushButton_selctOcioConfig->click();
    for (QComboBox* box : combos) {
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_EQ(QString::fromStdString(defaultConfig), ui->ocioConfigPath->fullText());
    EXPECT_TRUE(ui->pushButton_clearOcioConfig->isEnabled());
    EXPECT_EQ(QStringList({"sRGB", "rec709"}), items(ui->comboBox_selectOcioOutputColourSpace));
    // The configuration has no looks: the look combo offers "None" alone.
    EXPECT_EQ(QStringList({"None"}), items(ui->comboBox_selectOcioLook));
    // The chosen values are stored in the current profile.
    OCIOProfile* profile = GetOcioController()->GetOcioProfile("Default");
    EXPECT_EQ(QString::fromStdString(defaultConfig), profile->ocioConfigPath);
    EXPECT_EQ(QString::fromStdString(GetOcioController()->GetActiveOutputColourSpace(false)),
              profile->view);
    EXPECT_EQ("Default", item->colour.ocioProfile);

    // An output chosen from the combo goes to the controller and the profile.
    ui->comboBox_selectOcioOutputColourSpace->setCurrentIndex(1);
    emit ui->comboBox_selectOcioOutputColourSpace->activated(1);
    EXPECT_EQ("rec709", GetOcioController()->GetActiveOutputColourSpace(false));
    EXPECT_EQ("rec709", profile->view);

    // "None" in the look combo clears the look in the controller and in the profile.
    profile->look = "warm";
    emit ui->comboBox_selectOcioLook->activated(0);
    EXPECT_EQ("", GetOcioController()->GetActiveLook(true));
    EXPECT_EQ("", profile->look);

    // Clearing empties the profile but its name and drops the configuration.
    ui->pushButton_clearOcioConfig->click();
    // The profile is emptied in place, so the pointer taken earlier still leads to it.
    EXPECT_EQ("Default", profile->name);
    EXPECT_EQ("", profile->ocioConfigPath);
    EXPECT_EQ("", GetOcioController()->configPath);
    EXPECT_FALSE(ui->comboBox_selectOcioDisplay->isEnabled());
}

TEST_F(ConfigTest, TheSecondaryLutIsChosenWithTheLibrarysSuffixesAndItsOrderIsStored) {
    currentItem("lut");
    dialog->updateUI();
    // A small one-dimensional LUT with two entries, black and white, so the controller gets a file
    // with real LUT content.
    const QString lut = file("grade.cube", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
    QString askedFilter;
    // The lambda captures locals by reference, so it can answer just while this test is running.
    KVFileDialog::answerForTests = [&](const QString&, const QString& filter) {
        askedFilter = filter;
        return QStringList{lut};
    };
    ui->pushButton_selectLUT->click();
    // The suffixes in the middle come from the library, so the test pins the start, the end and
    // one well-known suffix instead of the whole string.
    EXPECT_TRUE(askedFilter.startsWith("Files (*.")) << askedFilter.toStdString();
    EXPECT_TRUE(askedFilter.contains(" *.cube")) << askedFilter.toStdString();
    EXPECT_TRUE(askedFilter.endsWith(");;*.*"));
    OCIOProfile* profile = GetOcioController()->GetOcioProfile("Default");
    // The profile keeps the path as it was chosen, while the controller and the label use the
    // canonical one. The two differ where the temporary folder is reached through a symbolic link.
    EXPECT_EQ(lut, profile->lutPath);
    EXPECT_EQ(QFileInfo(lut).canonicalFilePath().toStdString(), GetOcioController()->GetLUTPath());
    EXPECT_EQ(QFileInfo(lut).canonicalFilePath(), ui->lutPath->fullText());

    ui->comboBox_lutOrder->setCurrentIndex(1);
    emit ui->comboBox_lutOrder->activated(1);
    // Index 1 is "Before OCIO". The controller holds it as an enum value and the profile as the
    // plain index.
    EXPECT_EQ(vl::timeline::LUTOrder::PreColorConfig, GetOcioController()->GetLUTOrder());
    EXPECT_EQ(1, profile->lutOrder);

    ui->pushButton_clearLUT->click();
    EXPECT_EQ("", GetOcioController()->GetLUTPath());
    EXPECT_EQ("", profile->lutPath);
    // Clearing the LUT leaves the order alone, so a LUT chosen later is applied at the same place.
    EXPECT_EQ(1, profile->lutOrder);
    EXPECT_EQ("LUT Path", ui->lutPath->fullText());
}

TEST_F(ConfigTest, SaveAsWritesTheSevenKeysAndAppendsJsonOnlyWithoutASuffix) {
    currentItem("saved");
    dialog->updateUI();
    // The fields are filled in directly with paths that need not exist: saving writes the values
    // as they stand.
    OCIOProfile* profile = GetOcioController()->GetOcioProfile("Default");
    profile->display = "default";
    profile->view = "sRGB";
    profile->look = "warm";
    profile->colourSpace = "linear";
    profile->lutPath = "/luts/a.cube";
    profile->ocioConfigPath = "/configs/config.ocio";
    profile->lutOrder = 1;

    // The lambda below reads this variable by reference, so assigning a new path further down
    // changes the next answer without installing another lambda.
    QString answerPath = QDir(folder).filePath("grade");
    KVFileDialog::answerForTests = [&](const QString& caption, const QString& filter) {
        EXPECT_EQ("Save Colour Configuration", caption);
        EXPECT_EQ("*.json", filter);
        return QStringList{answerPath};
    };
    dialog->saveConfigAs();
    const QString written = answerPath + ".json";
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(written, profile->profileConfigPath);
    QFile in(written);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(in.readAll()).object();
    // The seven keys cover the display, view, look, input space, LUT path, configuration path and
    // LUT order. The profile's name and the path of its own file are not among them, so a count of
    // eight would point to one of those slipping in.
    EXPECT_EQ(7, json.size());
    EXPECT_EQ("default", json.value("ocioactivedisplay").toString());
    EXPECT_EQ("sRGB", json.value("ocioactiveview").toString());
    EXPECT_EQ("warm", json.value("ociolook").toString());
    EXPECT_EQ("linear", json.value("ocioinput").toString());
    EXPECT_EQ("/luts/a.cube", json.value("secondarylutpath").toString());
    EXPECT_EQ("/configs/config.ocio", json.value("ocioconfig").toString());
    // The order is written as a word, not a number: 1 becomes "precolourconfig" and 0, further
    // down, "postcolourconfig".
    EXPECT_EQ("precolourconfig", json.value("secondarylutorder").toString());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("Saving Colour Configuration", messages.back().first);
    EXPECT_TRUE(
        messages.back().second.startsWith("The colour configuration saved successfully to\n"));
    // The profile line shows the new file.
    EXPECT_EQ(written, ui->lineEdit_profilePath->text());

    // This name already has a suffix, so it is used as it is, even though the suffix is not the
    // one in the filter.
    answerPath = QDir(folder).filePath("grade.txt");
    profile->lutOrder = 0;
    dialog->saveConfigAs();
    QFile txt(answerPath);
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ("postcolourconfig",
              QJsonDocument::fromJson(txt.readAll()).object().value("secondarylutorder"));
    EXPECT_FALSE(QFile::exists(answerPath + ".json"));

    // "Save" overwrites the existing file without asking.
    int asked = 0;
    KVFileDialog::answerForTests = [&](const QString&, const QString&) {
        ++asked;
        return QStringList();
    };
    profile->look = "cool";
    dialog->saveConfig();
    EXPECT_EQ(0, asked);
    // The file was read to its end above. Closing and opening it again starts from the beginning
    // and picks up what "Save" has just written.
    txt.close();
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ("cool", QJsonDocument::fromJson(txt.readAll()).object().value("ociolook"));
    // A file that does not exist turns "Save" into "Save As".
    profile->profileConfigPath = "missing.json";
    // The chooser is asked once and answers with an empty list, so this "Save" ends as a cancelled
    // "Save As".
    dialog->saveConfig();
    EXPECT_EQ(1, asked);
}

TEST_F(ConfigTest, SavingWhereNoFileCanBeWrittenReportsTheErrorWithThePath) {
    currentItem("refused");
    const QString locked = QDir(folder).filePath("locked");
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A user who may write anywhere (root) is refused by a path under a file instead.
    const QString path = 0 == access(locked.toLocal8Bit().constData(), W_OK)
                             ? file("plain") + "/profile.json"
                             : locked + "/profile.json";
    KVFileDialog::answerForTests = [&](const QString&, const QString&) {
        return QStringList{path};
    };
    dialog->saveConfigAs();
    // Restored before the checks, since an ASSERT may leave the test early and the folder must
    // stay removable.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("Saving Colour Configuration", messages.back().first);
    // The path is elided in its middle to the width of a box's text.
    const QString text = messages.back().second;
    // The first four characters and the file name are compared because the middle of a long path
    // may have been replaced by the ellipsis.
    EXPECT_TRUE(text.startsWith("Error saving colour configuration file to\n" + path.left(4)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("profile.json")) << text.toStdString();
}

TEST_F(ConfigTest, PresetsAreAddedWithSimplifiedNamesAndRefusedWhenEmptyOrTaken) {
    Movie* item = currentItem("preset");
    dialog->BuildColourPresetDropDownMenu();
    ASSERT_NE(nullptr, dialog->presetsMenu);
    EXPECT_EQ(dialog->presetsMenu, ui->pushButton_profileOptions->menu());

    // The outer blanks go and the inner run shrinks to one, so "  a   b " is stored as "a b". The
    // new preset also becomes the item's profile and the combo's current entry.
    answerEntry("  a   b ");
    dialog->onAddPresetAction(false);
    EXPECT_TRUE(GetOcioController()->HasOcioProfile("a b"));
    EXPECT_EQ("a b", item->colour.ocioProfile);
    EXPECT_EQ("a b", ui->comboBox_Profiles->currentText());

    // Counted after the successful addition; the three attempts that follow must leave the number
    // as it is.
    const size_t profiles = GetOcioController()->profiles.size();
    // Differs from the existing "Default" in case alone, which is enough for the name to count as
    // taken.
    answerEntry("default");
    dialog->onAddPresetAction(false);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("Error Creating Colour Preset", messages.back().first);
    EXPECT_EQ("A preset with that name already exists", messages.back().second);
    // Blanks simplify to an empty name, which is refused with its own message.
    answerEntry("   ");
    dialog->onAddPresetAction(false);
    EXPECT_EQ("That is not a valid preset name", messages.back().second);
    // The name would be acceptable, so it is the Cancel button that prevents the preset.
    answerEntry("cancelled", false);
    dialog->onAddPresetAction(false);
    EXPECT_EQ(profiles, GetOcioController()->profiles.size());

    // "Default" is never offered for deletion; the default for new media is ticked.
    GetApplicationState()->defaultColourProfileForNewMedia = "a b";
    // The ticks are set while the menu is built, so a changed preference shows after a rebuild.
    dialog->BuildColourPresetDropDownMenu();
    QStringList deletable;
    for (QAction* action : dialog->deletePresetMenu->actions()) {
        deletable << action->text();
    }
    EXPECT_EQ(QStringList({"a b"}), deletable);
    for (QAction* action : dialog->defaultPresetMenu->actions()) {
        EXPECT_EQ("a b" == action->text(), action->isChecked()) << action->text().toStdString();
    }

    // Deleting asks, removes and gives the item "Default" again.
    answer = true;
    // "a b" is the one action in the menu, so front() is the preset to delete. The handler
    // rebuilds the menu itself: it is found empty below without another call.
    dialog->onDeletePresetMenu(dialog->deletePresetMenu->actions().front());
    EXPECT_EQ("Are you sure you want to delete the preset a b", questions.back().second);
    EXPECT_FALSE(GetOcioController()->HasOcioProfile("a b"));
    EXPECT_EQ("The preset 'a b' has been deleted", messages.back().second);
    EXPECT_EQ("Default", item->colour.ocioProfile);
    EXPECT_TRUE(dialog->deletePresetMenu->actions().isEmpty());
}

TEST_F(ConfigTest, DropsTakeTheFirstConfigurationOrLutFileInAnyCase) {
    currentItem("dropped");
    dialog->updateUI();
    const QString text = file("notes.txt");
    // A folder whose name ends like a LUT file. The suffix alone would match, so the drop has to
    // check that the path is a file.
    const QString folderLut = QDir(folder).filePath("folder.cube");
    QDir().mkpath(folderLut);
    const QString upper = file("LOOK.CUBE");
    const QString second = file("second.3dl");
    // Traced in order: the text file has the wrong suffix, the folder is not a file, LOOK.CUBE
    // matches despite its capitals, and second.3dl is never reached.
    EXPECT_TRUE(drop({text, folderLut, upper, second}));
    EXPECT_EQ(QFileInfo(upper).canonicalFilePath().toStdString(),
              GetOcioController()->GetLUTPath());
    EXPECT_EQ(upper, GetOcioController()->GetOcioProfile("Default")->lutPath);

    // A configuration file is loaded as if chosen with "Select".
    EXPECT_TRUE(drop({QString::fromStdString(defaultConfig), second}));
    EXPECT_EQ(defaultConfig, GetOcioController()->configPath);
    EXPECT_EQ(QFileInfo(upper).canonicalFilePath().toStdString(),
              GetOcioController()->GetLUTPath());

    // Nothing that matches: nothing changes.
    EXPECT_FALSE(drop({text, folderLut}));
    EXPECT_EQ(defaultConfig, GetOcioController()->configPath);
}

TEST_F(ConfigTest, TheProfileLineStoresItsPathWhenLeftAndReturnLeavesIt) {
    // Without an item nothing is loaded from the path; it is only stored.
    dialog->updateUI();
    // Shown so that the line can take the focus, which a widget in a hidden window does not get.
    dialog->show();
    ui->lineEdit_profilePath->setFocus();
    ui->lineEdit_profilePath->setText("beside.json");
    // The handler is called directly, so the check does not depend on the window system moving the
    // focus.
    dialog->LineEditProfilePathEditingFinished();
    EXPECT_EQ("beside.json", GetOcioController()->GetOcioProfile("Default")->profileConfigPath);
    // The configuration menu's "Clear OCIO Profile" empties it again.
    for (QAction* action : ui->pushButton_SaveLoadPreset->menu()->actions()) {
        // The entry is found by its data value and not by its text, so rewording the menu does not
        // break the test.
        if (3 == action->data().toInt()) {
            action->trigger();
        }
    }
    EXPECT_EQ("", GetOcioController()->GetOcioProfile("Default")->profileConfigPath);
    EXPECT_EQ("", ui->lineEdit_profilePath->text());
    dialog->hide();
}
