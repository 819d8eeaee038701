// The colour dialog's grading half: sliders and their labels, the channel view, the apply
// flags, copying to every item, sequences, the colour range and the sync session.
#include "tests/app/colour/colourtestsupport.h"

#include "app/dialogs/clickableslider.h"
#include "app/colour/colourgluedialog.h"
#include "app/colour/colourgluedialogform.h"
#include "app/colour/coloursettings.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

using colourtest::ColourTest;

namespace {

// Gives each test a fresh dialog to grade with. A slider or box change runs through the dialog
// into the colour record of the current item, or of the member under the play head for a sequence,
// and from there on to other items or the session. Tests change a control and then read the
// record, the labels and the copies.
class GradingTest : public ColourTest {
protected:
    void SetUp() override {
        ColourTest::SetUp();
        dialog = std::make_unique<ColourGlueDialog>();
        ui = dialog->ui;
    }
    void TearDown() override {
        // Destroyed before the base fixture is torn down, since the dialog works on the items and
        // controllers behind it. The ui pointer is invalid from here on.
        dialog.reset();
        ColourTest::TearDown();
    }

    std::unique_ptr<ColourGlueDialog> dialog;
    Ui_ColourGlueDialog* ui = nullptr;
};

} // namespace

TEST_F(GradingTest, TheFormIsFixedAtItsRightColumnWithTheGradingKeptButHidden) {
    EXPECT_EQ(QSize(350, 787), dialog->size());
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ("OCIO", dialog->windowTitle());
    // isHidden is asked because the dialog has not been shown: isVisible would be false for all
    // its children, whereas isHidden tells that this group was hidden on purpose.
    EXPECT_TRUE(ui->groupBox_ColourSettings->isHidden());
    EXPECT_TRUE(dialog->acceptDrops());
    EXPECT_EQ(QStringList({"From File", "Full Range", "Video Range"}), [&] {
        QStringList items;
        for (int i = 0; i < ui->comboBox_colorRange->count(); ++i) {
            items << ui->comboBox_colorRange->itemText(i);
        }
        return items;
    }());
    EXPECT_EQ("  Reset to Env  ", ui->pushButton_ResetToEnv->text());
    EXPECT_FALSE(ui->labelOutputRed->pixmap().isNull());
    EXPECT_FALSE(ui->labelOutputAlpha->pixmap().isNull());

    // Without an item every grading control is off and reads neutral; the channel entry points
    // change nothing.
    dialog->updateUI();
    EXPECT_FALSE(ui->horizontalSlider_allMult->isEnabled());
    EXPECT_FALSE(ui->checkBoxOutputRed->isEnabled());
    EXPECT_FALSE(ui->pushButtonResetMisc->isEnabled());
    EXPECT_FALSE(ui->checkBox_ApplyColourSettings->isEnabled());
    // Neutral differs by kind: an addition reads 0%, a multiplier 100% and gamma 1.0, although
    // each is stored as 0.
    EXPECT_EQ("0%", ui->label_allAdd->text());
    EXPECT_EQ("100%", ui->label_allMult->text());
    EXPECT_EQ("1.0", ui->label_gamma->text());
    // The box is disabled, so the handler is called directly, as a menu action would do it. There
    // is still a record to read without an item, and its channel stays 0.
    dialog->RedChannel_triggered(Qt::Checked);
    EXPECT_EQ(0, dialog->GetCurrentColourSettings()->activeChannels);
}

TEST_F(GradingTest, SlidersStoreTheirPositionOverAHundredAndLabelTheValue) {
    Movie* item = currentItem("graded");
    dialog->updateUI();
    const struct {
        ClickableSlider* slider;
        int position;
        // A pointer to member lets each row name the field of the record its slider writes, so one
        // loop serves them all.
        float ColourSettings::*field;
        QLabel* label;
        const char* text;
    } cases[] = {
        {ui->horizontalSlider_allMult, 53, &ColourSettings::brightness, ui->label_allMult, "170%"},
        {ui->horizontalSlider_allMult, -100, &ColourSettings::brightness, ui->label_allMult, "0%"},
        {ui->horizontalSlider_allMult, 100, &ColourSettings::brightness, ui->label_allMult, "272%"},
        {ui->horizontalSlider_gamma, -50, &ColourSettings::gamma, ui->label_gamma, "0.50"},
        {ui->horizontalSlider_allAdd, 20, &ColourSettings::allChannelsAddValue, ui->label_allAdd,
         "20%"},
        {ui->horizontalSlider_blueAdd, -7, &ColourSettings::blueAddValue, ui->label_blueAdd, "-7%"},
        {ui->horizontalSlider_redMult, -30, &ColourSettings::redMultValue, ui->label_redBright,
         "70%"},
        {ui->horizontalSlider_saturation, 10, &ColourSettings::saturation, ui->label_saturation,
         "111%"},
        {ui->horizontalSlider_tint, -100, &ColourSettings::tint, ui->label_tint, "-100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider->objectName().toStdString() + " " + std::to_string(c.position));
        // Unlike a combo's activated signal, QSlider's valueChanged is also emitted for a change
        // made in code, so nothing has to be emitted by hand.
        c.slider->setValue(c.position);
        EXPECT_EQ(static_cast<float>(c.position) / 100.0F, item->colour.*c.field);
        // The position must survive being stored as a float and read back; a conversion that cuts
        // off instead of rounding could lose a step.
        EXPECT_EQ(c.position, c.slider->value());
        EXPECT_EQ(c.text, c.label->text().toStdString());
    }
    EXPECT_EQ(0.53F, 53 / 100.0F);

    // A reset clears its group only; invert stays.
    item->colour.invert = true;
    // The loop left gamma at -0.5, saturation at 0.1 and tint at -1. These go to zero, while the
    // brightness of 1.0 from the row with 100 belongs to another group and stays.
    ui->pushButtonResetMisc->click();
    EXPECT_EQ(0.0F, item->colour.gamma);
    EXPECT_EQ(0.0F, item->colour.tint);
    EXPECT_EQ(0.0F, item->colour.saturation);
    EXPECT_EQ(1.0F, item->colour.brightness);
    EXPECT_TRUE(item->colour.invert);
    ui->pushButtonResetBright->click();
    EXPECT_EQ(0.0F, item->colour.brightness);
    EXPECT_EQ(0.0F, item->colour.redMultValue);
    // The 0.2 comes from the row with position 20 and outlives two resets; the third one clears it
    // and moves the slider back.
    EXPECT_EQ(0.2F, item->colour.allChannelsAddValue);
    ui->pushButtonResetAdd->click();
    EXPECT_EQ(0.0F, item->colour.allChannelsAddValue);
    EXPECT_EQ(0, ui->horizontalSlider_allAdd->value());
}

TEST_F(GradingTest, AtMostOneChannelBoxIsCheckedAndApplyOffKeepsTheValues) {
    Movie* item = currentItem("channels");
    dialog->updateUI();
    ui->checkBoxOutputRed->setChecked(true);
    EXPECT_EQ(1, item->colour.activeChannels);
    // The channel is a single number, 1 for red and 3 for blue, so choosing blue replaces red and
    // the refresh unticks its box.
    ui->checkBoxOutputBlue->setChecked(true);
    EXPECT_EQ(3, item->colour.activeChannels);
    EXPECT_FALSE(ui->checkBoxOutputRed->isChecked());
    EXPECT_TRUE(ui->checkBoxOutputBlue->isChecked());
    ui->checkBoxOutputBlue->setChecked(false);
    EXPECT_EQ(0, item->colour.activeChannels);
    // The main window's channel actions reach the same handlers.
    dialog->GreyScaleChannel_triggered(Qt::Checked);
    EXPECT_EQ(5, item->colour.activeChannels);
    EXPECT_TRUE(ui->checkBoxOuputGreyScale->isChecked());
    // Invert is a flag of its own beside the channel number: the channel is still 5 further down.
    dialog->InvertChannel_triggered(Qt::Checked);
    EXPECT_TRUE(item->colour.invert);

    ui->horizontalSlider_contrast->setValue(40);
    ASSERT_TRUE(ui->checkBox_ApplyColourSettings->isChecked());
    // Switching the grading off disables the controls but keeps the record, so switching it on
    // again brings back contrast 0.4 and the grey-scale channel without any input.
    ui->checkBox_ApplyColourSettings->setChecked(false);
    EXPECT_FALSE(item->colour.apply);
    EXPECT_FALSE(ui->horizontalSlider_contrast->isEnabled());
    EXPECT_FALSE(ui->checkBoxOuputGreyScale->isEnabled());
    EXPECT_FALSE(ui->pushButtonResetAdd->isEnabled());
    EXPECT_EQ(40, ui->horizontalSlider_contrast->value());
    EXPECT_EQ(0.4F, item->colour.contrast);
    EXPECT_EQ(5, item->colour.activeChannels);
    ui->checkBox_ApplyColourSettings->setChecked(true);
    EXPECT_TRUE(ui->horizontalSlider_contrast->isEnabled());
    EXPECT_TRUE(ui->checkBoxOuputGreyScale->isChecked());
}

TEST_F(GradingTest, ApplyToAllAsksAndCopiesToEveryOtherItemButSequences) {
    Movie* current = currentItem("current");
    Movie* other = addItem("other");
    Movie* sequence = addItem("sequence");
    // The sequence is an item of its own and holds the other one as a member. The copying must
    // skip the sequence's record but still reach the member's.
    sequence->sequenceMembers = {other->id};
    dialog->updateUI();
    // Set before the box is ticked, so there is a value that must not travel on "No" and must on
    // "Yes".
    ui->horizontalSlider_allMult->setValue(25);

    // "No": the box unticks itself shortly after, the flag stays clear, nothing is copied.
    answer = false;
    ui->checkBox_ApplyColourSettingsToAllMedia->setChecked(true);
    ASSERT_EQ(1U, questions.size());
    EXPECT_EQ("Apply Colour Settings To All Movies", questions[0].first);
    EXPECT_EQ("This will apply the current and future colour settings to all the movies in your "
              "playlist.\n\nThe colour settings on the other movies will be overwritten.",
              questions[0].second);
    // The box is unticked from the event loop and not inside the handler, so the test has to let
    // events run, for two seconds at most.
    EXPECT_TRUE(colourtest::waitFor(
        [&] { return !ui->checkBox_ApplyColourSettingsToAllMedia->isChecked(); }, 2000));
    EXPECT_FALSE(current->colour.applyColourGradingChangesToAllMovies);
    EXPECT_EQ(0.0F, other->colour.brightness);

    // "Yes": the record goes to every other item at once, and later changes follow.
    answer = true;
    ui->checkBox_ApplyColourSettingsToAllMedia->setChecked(true);
    EXPECT_TRUE(current->colour.applyColourGradingChangesToAllMovies);
    // The whole record is copied, the flag included, so the other item also counts as applying to
    // all.
    EXPECT_EQ(0.25F, other->colour.brightness);
    EXPECT_TRUE(other->colour.applyColourGradingChangesToAllMovies);
    EXPECT_EQ(0.0F, sequence->colour.brightness);
    ui->horizontalSlider_gamma->setValue(-20);
    EXPECT_EQ(-0.2F, other->colour.gamma);
    dialog->RedChannel_triggered(Qt::Checked);
    EXPECT_EQ(1, other->colour.activeChannels);
    EXPECT_EQ(0, sequence->colour.activeChannels);

    // Unticking clears the flag on every copy too.
    ui->checkBox_ApplyColourSettingsToAllMedia->setChecked(false);
    EXPECT_FALSE(current->colour.applyColourGradingChangesToAllMovies);
    EXPECT_FALSE(other->colour.applyColourGradingChangesToAllMovies);
    ui->horizontalSlider_gamma->setValue(30);
    EXPECT_EQ(-0.2F, other->colour.gamma);
}

TEST_F(GradingTest, ASequenceGradesTheMemberUnderThePlayHead) {
    Movie* member = addItem("member");
    Movie* sequence = currentItem("sequence");
    sequence->sequenceMembers = {member->id};
    Movie* other = addItem("other");
    dialog->updateUI();
    ui->horizontalSlider_saturation->setValue(-60);
    EXPECT_EQ(-0.6F, member->colour.saturation);
    EXPECT_EQ(0.0F, sequence->colour.saturation);
    // The dialog edits the member's own record, not a copy: the addresses are equal.
    EXPECT_EQ(&member->colour, dialog->GetCurrentColourSettings());

    answer = true;
    ui->checkBox_ApplyColourSettingsToAllMedia->setChecked(true);
    // What spreads is the member's record, as the sequence's own still holds the neutral 0.
    EXPECT_EQ(-0.6F, other->colour.saturation);
    EXPECT_EQ(0.0F, sequence->colour.saturation);
}

TEST_F(GradingTest, TheColourRangeIsIgnoredWithoutAnItemAndElseAlsoSetsThePreference) {
    // Sent without an item, the choice is dropped and the preference keeps its starting value of
    // 0.
    emit ui->comboBox_colorRange->activated(2);
    EXPECT_EQ(0, GetApplicationState()->colourRange);

    Movie* item = currentItem("ranged");
    dialog->updateUI();
    EXPECT_TRUE(ui->comboBox_colorRange->isEnabled());
    ui->comboBox_colorRange->setCurrentIndex(1);
    emit ui->comboBox_colorRange->activated(1);
    EXPECT_EQ(1, item->colour.colourRange);
    EXPECT_EQ(1, GetApplicationState()->colourRange);
    // New items start with the preference, so the range chosen for one item carries over to those
    // added later.
    EXPECT_EQ(1, addItem("later")->colour.colourRange);

    // The refresh shows the item's range, and the preference without an item.
    item->colour.colourRange = 2;
    dialog->updateUI();
    EXPECT_EQ(2, ui->comboBox_colorRange->currentIndex());
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    dialog->updateUI();
    EXPECT_EQ(1, ui->comboBox_colorRange->currentIndex());
    EXPECT_FALSE(ui->comboBox_colorRange->isEnabled());
}

TEST_F(GradingTest, InASessionEveryChangeSendsTheRecord) {
    VexaSentRecorder sent;
    Movie* item = currentItem("shared");
    Movie* other = addItem("other");
    dialog->updateUI();
    Vexa* vexa = GetVexa();
    // Switched on after the refresh, so the first message recorded is the one for the slider.
    vexa->inSession = true;
    ui->horizontalSlider_allMult->setValue(10);
    ASSERT_EQ((std::vector<std::string>{"ColourSettings"}), sent.commands());
    // Arguments are read by position: 11 holds the brightness, sent as text (10 / 100 = "0.1"),
    // and 13 the channel number, 2 for green. Adding a value ahead of them in the message shifts
    // both.
    EXPECT_EQ("0.1", sent.last().args.at(11));
    ui->checkBoxOutputGreen->setChecked(true);
    EXPECT_EQ("2", sent.last().args.at(13));
    // Emptied so that the list below counts the messages of the copying alone.
    sent.clear();
    answer = true;
    ui->checkBox_ApplyColourSettingsToAllMedia->setChecked(true);
    // The graded item's record, then the copy sent for the other item.
    EXPECT_EQ((std::vector<std::string>{"ColourSettings", "ColourSettings"}), sent.commands());
    EXPECT_EQ(0.1F, other->colour.brightness);
    EXPECT_TRUE(item->colour.applyColourGradingChangesToAllMovies);
}
