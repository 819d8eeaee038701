#include "tests/app/viewer/viewertestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"

#include <QSettings>

#include <gmock/gmock.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using testing::ElementsAre;
using vl::timeline::CompareMode;
using vl::timeline::CompareOptions;

namespace {

//! What the fake back ends were asked, in order, shared by every back end of a case.
struct Journal {
    std::vector<std::string> events;
    //! Back-end kinds whose opening fails.
    bool pdfOpens = true;
    bool engineOpens = true;
    int alive = 0;
};

class FakeBackEnd : public MediaNULL {
public:
    FakeBackEnd(Journal& journal, std::string kind)
        : journal(journal)
        , kind(std::move(kind)) {
        ++journal.alive;
    }
    ~FakeBackEnd() override { --journal.alive; }

    bool Media_Open(const Media_Open_Args& args) override {
        journal.events.push_back(kind + " open " + args.path + " item " +
                                 std::to_string(args.movieId) + " frame " +
                                 std::to_string(args.startFrame) + " rate " +
                                 std::to_string(static_cast<int>(args.defaultSpeed)) +
                                 (args.audioPath.empty() ? "" : " audio"));
        return "pdf" == kind ? journal.pdfOpens : journal.engineOpens;
    }
    void Media_Close() override { journal.events.push_back(kind + " close"); }
    void Media_SetCacheSize(size_t bytes, int readBehind) override {
        journal.events.push_back(kind + " cache " + std::to_string(bytes) + " " +
                                 std::to_string(readBehind));
    }
    void Media_SetCompare(MediaBase* other) override {
        journal.events.push_back(kind + (other ? " compare set" : " compare cleared"));
        compare = other;
    }

    Journal& journal;
    std::string kind;
    MediaBase* compare = nullptr;
};

class CompareControllerTest : public mirelo::viewertest::ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        compare = GetCompareController();
        compare->SetBackEndFactory([this](CompareController::BackEnd kind) -> MediaBase* {
            return new FakeBackEnd(journal,
                                   CompareController::BackEnd::PDF == kind ? "pdf" : "engine");
        });
    }

    void TearDown() override {
        ResetCompareControllerForTests();
        delete GetMediaController()->currentMedia;
        GetMediaController()->currentMedia = nullptr;
        EXPECT_EQ(0, journal.alive) << "every back end is deleted";
        ViewerTest::TearDown();
    }

    unsigned int addItem(const QString& name) {
        Movie* movie = GetPlaylistController()->NewMovie(writeFile(name, "x"));
        movie->filePath = movie->sourceFilePath;
        return movie->id;
    }

    static CompareOptions mode(CompareMode value) {
        CompareOptions out;
        out.mode = value;
        return out;
    }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(journal.events);
        return out;
    }

    std::string path(const QString& name) const { return (folder() + "/" + name).toStdString(); }

    Journal journal;
    CompareController* compare = nullptr;
};

TEST_F(CompareControllerTest, FreshControllerIsEnabledButNotInCompareMode) {
    EXPECT_TRUE(compare->compareEnabled->get());
    EXPECT_FALSE(compare->applyAColourToB->get());
    EXPECT_FALSE(compare->InCompareMode());
    const CompareOptions options = compare->compareOptions->get();
    EXPECT_EQ(CompareMode::A, options.mode);
    EXPECT_FLOAT_EQ(0.5F, options.wipeCenter.x);
    EXPECT_FLOAT_EQ(0.5F, options.wipeCenter.y);
    EXPECT_FLOAT_EQ(0.F, options.wipeRotation);
    EXPECT_FLOAT_EQ(0.5F, options.overlay);
    EXPECT_EQ(-1, compare->compareMovieId);
    EXPECT_EQ(nullptr, compare->compareMedia);
    EXPECT_FALSE(compare->showWipeHandle);

    // Reading the preferences switches compare off and takes the stored mode and flag.
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
        store.beginGroup("Main");
        store.setValue("compareMode", 2);
        store.setValue("compareApplyAColourToB", true);
    }
    GetApplicationState()->LoadPreferences();
    EXPECT_FALSE(compare->compareEnabled->get());
    EXPECT_TRUE(compare->applyAColourToB->get());
    EXPECT_EQ(CompareMode::Wipe, compare->compareOptions->get().mode);

    // A stored mode outside the enumeration reads as A.
    GetApplicationHooks().setCompareOptions(false, false, 42);
    EXPECT_EQ(CompareMode::A, compare->compareOptions->get().mode);
    EXPECT_EQ(0, GetApplicationHooks().compareMode());
}

TEST_F(CompareControllerTest, SetCompareOptionsNotifiesChangesAndOpensOrClosesB) {
    const unsigned int a = addItem("a.mov");
    const unsigned int b = addItem("b.mov");
    auto* current = new FakeBackEnd(journal, "A");
    GetMediaController()->currentMedia = current;
    GetMediaController()->currentMovieId = a;
    compare->SetCompareOptions(false, false, mode(CompareMode::A));
    compare->SetCurrentMovieIndex(b);
    int enabledCalls = 0;
    int optionsCalls = 0;
    auto enabledObserver = vl::observer::ValueObserver<bool>::create(
        compare->compareEnabled, [&](bool) { ++enabledCalls; },
        vl::observer::CallbackAction::SkipNow);
    auto optionsObserver = vl::observer::ValueObserver<CompareOptions>::create(
        compare->compareOptions, [&](const CompareOptions&) { ++optionsCalls; },
        vl::observer::CallbackAction::SkipNow);
    take();
    watchRedraws();

    // Switched on with mode A: B is opened all the same, set up and linked to A.
    compare->SetCompareOptions(true, false, mode(CompareMode::A));
    EXPECT_FALSE(compare->InCompareMode());
    ASSERT_NE(nullptr, compare->compareMedia);
    EXPECT_THAT(take(), ElementsAre("engine open " + path("b.mov") + " item " + std::to_string(b) +
                                        " frame 0 rate 24",
                                    "engine cache 0 0", "A compare set"));
    EXPECT_EQ(compare->compareMedia, current->compare);
    EXPECT_EQ(1, enabledCalls);
    EXPECT_EQ(0, optionsCalls);

    // Unchanged values do not reopen B; a new mode does not either while B is open.
    compare->SetCompareOptions(true, false, mode(CompareMode::A));
    compare->SetCompareOptions(true, true, mode(CompareMode::Wipe));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(compare->InCompareMode());
    EXPECT_TRUE(compare->applyAColourToB->get());
    EXPECT_EQ(1, enabledCalls);
    EXPECT_EQ(1, optionsCalls);

    // Switching off closes B once; repeating it changes nothing. Every call redraws.
    compare->SetCompareOptions(false, true, mode(CompareMode::Wipe));
    EXPECT_THAT(take(), ElementsAre("A compare cleared", "engine close"));
    EXPECT_EQ(nullptr, compare->compareMedia);
    EXPECT_EQ(nullptr, current->compare);
    compare->SetCompareOptions(false, true, mode(CompareMode::Wipe));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(2, enabledCalls);
    EXPECT_TRUE(redrawnResized());

    // Options that differ only by a NaN are never equal, so they count as a change.
    CompareOptions nan = mode(CompareMode::Wipe);
    nan.overlay = std::numeric_limits<float>::quiet_NaN();
    compare->SetCompareOptions(false, true, nan);
    compare->SetCompareOptions(false, true, nan);
    EXPECT_EQ(3, optionsCalls);
}

TEST_F(CompareControllerTest, ABChosenWhileTheModeIsAIsTheBTheNextModeShows) {
    const unsigned int a = addItem("a.mov");
    const unsigned int b = addItem("b.mov");
    compare->SetCompareOptions(false, false, mode(CompareMode::A));
    compare->SetCurrentMovieIndex(a);
    compare->SetCompareOptions(true, false, mode(CompareMode::A));
    ASSERT_NE(nullptr, compare->compareMedia);
    EXPECT_EQ(static_cast<int32_t>(a), compare->loadedMovieId);
    take();

    // Chosen in mode A: nothing opens yet, the back end still plays the first choice.
    compare->SetCurrentMovieIndex(b);
    EXPECT_TRUE(take().empty());
    // The next mode loads the choice in its place; a further mode keeps it.
    compare->SetCompareOptions(true, false, mode(CompareMode::Wipe));
    EXPECT_THAT(take(), ElementsAre("engine close",
                                    "engine open " + path("b.mov") + " item " + std::to_string(b) +
                                        " frame 0 rate 24",
                                    "engine cache 0 0"));
    EXPECT_EQ(static_cast<int32_t>(b), compare->loadedMovieId);
    compare->SetCompareOptions(true, false, mode(CompareMode::Overlay));
    EXPECT_TRUE(take().empty());
    compare->UnloadMedia();
    EXPECT_EQ(-1, compare->loadedMovieId);

    // Preferences without a stored mode give a new user Wipe.
    GetApplicationHooks().setCompareOptions(false, false, -1);
    EXPECT_EQ(CompareMode::Wipe, compare->compareOptions->get().mode);
}

TEST_F(CompareControllerTest, ChoosingBOpensItOnlyInCompareMode) {
    const unsigned int a = addItem("a.mov");
    const unsigned int b = addItem("b.mov");
    GetPlaylistController()->GetMovie(b)->arbitraryPlaySpeed = 12.F;

    // Outside compare mode the choice is stored only.
    compare->SetCurrentMovieIndex(a);
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId);
    EXPECT_TRUE(take().empty());

    compare->SetCompareOptions(true, false, mode(CompareMode::Difference));
    EXPECT_THAT(take(), ElementsAre("engine open " + path("a.mov") + " item " + std::to_string(a) +
                                        " frame 0 rate 24",
                                    "engine cache 0 0"));
    compare->SetCurrentMovieIndex(b);
    EXPECT_THAT(take(), ElementsAre("engine close",
                                    "engine open " + path("b.mov") + " item " + std::to_string(b) +
                                        " frame 0 rate 12",
                                    "engine cache 0 0"));
    // The same choice again does nothing.
    compare->SetCurrentMovieIndex(b);
    EXPECT_TRUE(take().empty());

    // Choosing -1 does not close B; the caller unloads it.
    compare->SetCurrentMovieIndex(static_cast<unsigned int>(-1));
    EXPECT_EQ(-1, compare->compareMovieId);
    EXPECT_NE(nullptr, compare->compareMedia);
    compare->UnloadMedia();
    EXPECT_THAT(take(), ElementsAre("engine close"));

    // A B that fails to open keeps the choice; choosing it again does not retry, choosing
    // another item and back does.
    journal.engineOpens = false;
    compare->SetCurrentMovieIndex(a);
    EXPECT_EQ(nullptr, compare->compareMedia);
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId);
    EXPECT_THAT(take(), ElementsAre("engine open " + path("a.mov") + " item " + std::to_string(a) +
                                    " frame 0 rate 24"));
    compare->SetCurrentMovieIndex(a);
    EXPECT_TRUE(take().empty());
    journal.engineOpens = true;
    compare->SetCurrentMovieIndex(b);
    compare->SetCurrentMovieIndex(a);
    EXPECT_NE(nullptr, compare->compareMedia);
}

TEST_F(CompareControllerTest, BackEndIsChosenByTheFileSuffix) {
    const struct {
        const char* file;
        bool pdfOpens;
        std::vector<std::string> kinds;
        const char* loaded;
    } cases[] = {
        {"notes.PDF", true, {"pdf"}, "pdf"},
        {"notes.pdf", false, {"pdf", "engine"}, "engine"},
        {"shot.mov", true, {"engine"}, "engine"},
        {"shot.pdf.mov", true, {"engine"}, "engine"},
    };
    for (const auto& c : cases) {
        const unsigned int id = addItem(c.file);
        journal.pdfOpens = c.pdfOpens;
        compare->LoadMedia(id);
        std::vector<std::string> opened;
        for (const std::string& event : take()) {
            if (event.find(" open ") != std::string::npos) {
                opened.push_back(event.substr(0, event.find(' ')));
            }
        }
        EXPECT_EQ(c.kinds, opened) << c.file;
        ASSERT_NE(nullptr, compare->compareMedia) << c.file;
        EXPECT_EQ(c.loaded, static_cast<FakeBackEnd*>(compare->compareMedia)->kind) << c.file;
        compare->UnloadMedia();
        take();
    }
}

TEST_F(CompareControllerTest, UnlocatedItemIsNotLoadedAndNotRedrawn) {
    Movie* movie = GetPlaylistController()->NewMovie(path("gone.mov"));
    movie->filePath.clear();
    watchRedraws();

    compare->LoadMedia(movie->id);

    EXPECT_EQ(nullptr, compare->compareMedia);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(redrawn());
    EXPECT_FALSE(redrawnResized());
}

TEST_F(CompareControllerTest, AddingAndRemovingItemsMovesB) {
    compare->SetCompareOptions(false, false, mode(CompareMode::Wipe));

    // The first item added while no B is chosen becomes B; later ones leave it.
    const unsigned int a = addItem("a.mov");
    compare->AddMovie(a);
    const unsigned int b = addItem("b.mov");
    compare->AddMovie(b);
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId);
    EXPECT_TRUE(take().empty()) << "compare is off";

    // Removing another item changes nothing; removing B makes the first playlist item B and,
    // with mode Wipe, opens it although compare is switched off.
    compare->RemoveMovie(b);
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId);
    GetPlaylistController()->RemoveMovieFromPlaylist(a);
    compare->RemoveMovie(a);
    EXPECT_EQ(static_cast<int32_t>(b), compare->compareMovieId);
    EXPECT_THAT(take(), ElementsAre("engine open " + path("b.mov") + " item " + std::to_string(b) +
                                        " frame 0 rate 24",
                                    "engine cache 0 0"));

    // Removing the last item leaves no B.
    GetPlaylistController()->RemoveMovieFromPlaylist(b);
    compare->RemoveMovie(b);
    EXPECT_EQ(-1, compare->compareMovieId);
    EXPECT_EQ(nullptr, compare->compareMedia);
    EXPECT_THAT(take(), ElementsAre("engine close"));

    // In compare mode an added first item is opened at once.
    compare->SetCompareOptions(true, false, mode(CompareMode::Tile));
    const unsigned int c = addItem("c.mov");
    compare->AddMovie(c);
    EXPECT_NE(nullptr, compare->compareMedia);

    // Clearing the playlist forgets and closes B; without B it only resets the choice.
    take();
    compare->ClearPlayList();
    EXPECT_EQ(-1, compare->compareMovieId);
    EXPECT_THAT(take(), ElementsAre("engine close"));
    compare->SetCurrentMovieIndex(c);
    compare->SetCompareOptions(false, false, mode(CompareMode::Tile));
    take();
    compare->ClearPlayList();
    EXPECT_EQ(-1, compare->compareMovieId);
    EXPECT_TRUE(take().empty());
}

TEST_F(CompareControllerTest, SwitchedOnWithBBeingATheFirstOtherListedItemBecomesB) {
    compare->SetCompareOptions(false, false, mode(CompareMode::Wipe));
    const unsigned int a = addItem("a.mov");
    compare->AddMovie(a);
    const unsigned int b = addItem("b.mov");
    const unsigned int c = addItem("c.mov");
    GetMediaController()->currentMovieId = a;
    ASSERT_EQ(static_cast<int32_t>(a), compare->compareMovieId);

    // The compare window lists the items by name from the end: "c.mov" before "b.mov".
    compare->SetCompareOptions(true, false, mode(CompareMode::Wipe));
    EXPECT_EQ(static_cast<int32_t>(c), compare->compareMovieId);
    EXPECT_THAT(take(), ElementsAre("engine open " + path("c.mov") + " item " + std::to_string(c) +
                                        " frame 0 rate 24",
                                    "engine cache 0 0"));

    // A B the user chose stays when compare is switched off and on again.
    compare->SetCurrentMovieIndex(b);
    compare->SetCompareOptions(false, false, mode(CompareMode::Wipe));
    compare->SetCompareOptions(true, false, mode(CompareMode::Wipe));
    EXPECT_EQ(static_cast<int32_t>(b), compare->compareMovieId);

    // With A alone in the playlist there is no other item: A stays B.
    take();
    compare->SetCompareOptions(false, false, mode(CompareMode::Wipe));
    GetPlaylistController()->RemoveMovieFromPlaylist(b);
    GetPlaylistController()->RemoveMovieFromPlaylist(c);
    compare->SetCurrentMovieIndex(a);
    compare->SetCompareOptions(true, false, mode(CompareMode::Wipe));
    EXPECT_EQ(static_cast<int32_t>(a), compare->compareMovieId);
    GetMediaController()->currentMovieId = 4294967295U;
}

} // namespace
