/*
 * Runs short Python scripts against the annotation module and checks the outcome on both sides: in
 * what the script calls return and in the display store that holds the notes and drawings. The
 * fixture adds one playlist item and hands its id to Python as ITEM, so the C++ helpers and the
 * scripts act on the same movie. The helpers put drawings, and notes beside existing ones,
 * straight into the store for the scripts to list or clear.
 */
#include "tests/app/scripting/scriptmodulestestsupport.h"

#include "app/annotations/displaystoreentry.h"

namespace {

using scriptmodulestest::ScriptModulesTest;

class ScriptAnnotationModule : public ScriptModulesTest {
protected:
    void SetUp() override {
        ScriptModulesTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for before anything is built on it.
        if (HasFatalFailure()) {
            return;
        }
        item = addItem("shot");
        run("ITEM = " + QString::number(item));
    }

    // The counter is static and goes on across tests, so two drawings on the same frame still get
    // different ids.
    void drawing(int frame) {
        auto* entry = new DisplayStoreEntrySquare;
        static int next = 0;
        entry->id = "square-" + std::to_string(++next);
        entry->movieId = item;
        entry->frameNumber = frame;
        GetDisplayStore()->AddDisplayEntry(entry, false);
    }
    //! A note put straight into the store, beside any the scripts made.
    void storeNote(int frame, const QString& text) {
        auto* note = new DisplayStoreEntryNote;
        note->id = QUuid::createUuid().toString();
        note->movieId = item;
        note->frameNumber = frame;
        note->text = text;
        GetDisplayStore()->AddNote(note);
    }
    // Keeps the store's own order and any repeats, so comparing the result with {5, 10} checks the
    // order of GetNotes too.
    std::vector<int> noteFrames() {
        std::vector<int> frames;
        for (DisplayStoreEntryNote* note : GetDisplayStore()->GetNotes(item)) {
            frames.push_back(note->frameNumber);
        }
        return frames;
    }

    unsigned int item = 0;
};

TEST_F(ScriptAnnotationModule, NotesAreWrittenInPlaceAndListedInFrameOrder) {
    EXPECT_EQ("''", value("repr(korvalaAnnotation.GetFrameNote(ITEM, 10))").toStdString());
    run("korvalaAnnotation.SetFrameNote(ITEM, 10, 'ten')\n"
        "korvalaAnnotation.SetFrameNote(ITEM, 5, 'five')");
    // Frame 10 was written before frame 5, so this order comes from the frame numbers and not from
    // the order of writing.
    EXPECT_EQ((std::vector<int>{5, 10}), noteFrames());
    DisplayStoreEntryNote* ten = GetDisplayStore()->GetNote(item, 10);
    ASSERT_NE(nullptr, ten);
    // Copied before the second write, to be compared with whatever note the store holds for the
    // frame afterwards.
    const QString id = ten->id;
    const QDateTime made = ten->creationTime;
    EXPECT_FALSE(made.isNull());
    // The doubled backslash leaves the escape for Python to decode, while the expected text has
    // the character itself.
    run("korvalaAnnotation.SetFrameNote(ITEM, 10, 'ten, again \\u00e9')");
    EXPECT_EQ("ten, again \u00e9", value("korvalaAnnotation.GetFrameNote(ITEM, 10)").toStdString());
    EXPECT_EQ(2u, noteFrames().size()) << "the note is replaced, not added";
    EXPECT_EQ(id, GetDisplayStore()->GetNote(item, 10)->id);
    EXPECT_EQ(made, GetDisplayStore()->GetNote(item, 10)->creationTime);

    // An item without a local file takes no note.
    Movie* remote = GetPlaylistController()->NewMovie(std::string());
    run("korvalaAnnotation.SetFrameNote(" + QString::number(remote->id) + ", 1, 'lost')");
    EXPECT_EQ(nullptr, GetDisplayStore()->GetNote(remote->id, 1));
}

TEST_F(ScriptAnnotationModule, FrameListsAreAscendingWithoutRepeats) {
    run("korvalaAnnotation.SetFrameNote(ITEM, 7, 'first on seven')\n"
        "korvalaAnnotation.SetFrameNote(ITEM, 3, 'three')");
    // SetFrameNote would replace the note already on frame 7, so the repeat has to go into the
    // store directly.
    storeNote(7, "second on seven");
    drawing(2);
    drawing(2);
    // Notes went in on 7, 3 and 7, drawings on 2 and 2: each frame comes once, and the third list
    // is the union of the other two.
    EXPECT_EQ("[3, 7]", value("korvalaAnnotation.GetNotatedFramesOnMedia(ITEM)").toStdString());
    EXPECT_EQ("[2]", value("korvalaAnnotation.GetAnnotatedFramesOnMedia(ITEM)").toStdString());
    EXPECT_EQ("[2, 3, 7]",
              value("korvalaAnnotation.GetAnnotatedOrNotatedFramesOnMedia(ITEM)").toStdString());
    // A fresh list every call: changing one changes nothing else.
    EXPECT_EQ("[3, 7]", value("(lambda l: (l.append(99), "
                              "korvalaAnnotation.GetNotatedFramesOnMedia(ITEM))[1])"
                              "(korvalaAnnotation.GetNotatedFramesOnMedia(ITEM))")
                            .toStdString());
}

TEST_F(ScriptAnnotationModule, ClearingAFrameKeepsANoteWithTextAndDropsAnEmptyOne) {
    drawing(4);
    run("korvalaAnnotation.SetFrameNote(ITEM, 4, 'keep me')");
    drawing(6);
    run("korvalaAnnotation.SetFrameNote(ITEM, 6, '')");
    drawing(8);

    // Frame 8 is not named here, so its drawing has to outlast both calls.
    run("korvalaAnnotation.ClearAnnotationsOnFrame(ITEM, 4)\n"
        "korvalaAnnotation.ClearAnnotationsOnFrame(ITEM, 6)");
    EXPECT_EQ("[8]", value("korvalaAnnotation.GetAnnotatedFramesOnMedia(ITEM)").toStdString());
    EXPECT_EQ("keep me", value("korvalaAnnotation.GetFrameNote(ITEM, 4)").toStdString());
    EXPECT_EQ(nullptr, GetDisplayStore()->GetNote(item, 6));

    // With nothing loaded the current frame is no frame: nothing is cleared.
    GetPlaylistController()->UnloadCurrentMovie();
    ASSERT_EQ(MovieIndex_Invalid, current());
    run("korvalaAnnotation.ClearAnnotationsOnCurrentFrame()");
    EXPECT_EQ("[8]", value("korvalaAnnotation.GetAnnotatedFramesOnMedia(ITEM)").toStdString());

    // This takes the drawing left on frame 8, but the note with text on frame 4 stays, as it did
    // when its frame was cleared.
    run("korvalaAnnotation.ClearAnnotationsOnMedia(ITEM)");
    EXPECT_EQ("[]", value("korvalaAnnotation.GetAnnotatedFramesOnMedia(ITEM)").toStdString());
    EXPECT_EQ("[4]", value("korvalaAnnotation.GetNotatedFramesOnMedia(ITEM)").toStdString());
}

} // namespace
