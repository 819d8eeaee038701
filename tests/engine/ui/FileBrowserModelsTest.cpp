/*
 * Tests the recent files list, the drive list and the browser options on their own, without
 * widgets. The recent files model notifies its observers within the call that changes the list, so
 * counts can be checked at once. The drives model lists on a worker thread and publishes during
 * the context's tick, so its tests sleep and tick in turn until a result shows. The options are
 * read from JSON key by key straight into the target, so a failed read leaves it partly updated.
 */
#include "engine/ui/DrivesModel.h"
#include "engine/ui/FileBrowserOptions.h"
#include "engine/ui/RecentFilesModel.h"

#include "engine/core/Context.h"
#include "engine/core/Time.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace vl::ui;
using vl::file::Path;

namespace {

std::vector<Path> recentPaths(const std::vector<std::string>& names) {
    std::vector<Path> out;
    for (const auto& name : names) {
        out.emplace_back("/shots/" + name);
    }
    return out;
}

//! Counts the list notifications after the first call.
struct RecentLog {
    explicit RecentLog(const std::shared_ptr<RecentFilesModel>& model) {
        // The lambda holds this, so a RecentLog has to stay where it was built; a copy would share
        // the observer and go on counting in the original.
        observer = vl::observer::ListObserver<Path>::create(
            model->observeRecent(), [this](const std::vector<Path>&) { ++calls; });
        // ListObserver calls back once while it is being created, which the drives test below
        // checks; that call is taken out of the count here.
        calls = 0;
    }
    int calls = 0;
    std::shared_ptr<vl::observer::ListObserver<Path>> observer;
};

} // namespace

TEST(RecentFilesModelTest, KeepsTheNewestWithoutDuplicates) {
    auto context = vl::system::Context::create();
    auto model = RecentFilesModel::create(context);
    EXPECT_EQ(10U, model->getRecentMax());
    EXPECT_TRUE(model->getRecent().empty());
    RecentLog log(model);

    // Eleven paths meet a limit of ten, so 0.exr falls off the front and the list runs from oldest
    // to newest. The last add both appends and trims, yet notifies once, which gives 11 calls and
    // not 12.
    for (int i = 0; i < 11; ++i) {
        model->addRecent(Path("/shots/" + std::to_string(i) + ".exr"));
    }
    ASSERT_EQ(10U, model->getRecent().size());
    EXPECT_EQ(Path("/shots/1.exr"), model->getRecent().front());
    EXPECT_EQ(Path("/shots/10.exr"), model->getRecent().back());
    EXPECT_EQ(11, log.calls);

    model->setRecent({});
    // Adding "A" again moves it to the end: A, B, C becomes B, C, A.
    for (const char* name : {"A", "B", "C", "A"}) {
        model->addRecent(Path(std::string("/shots/") + name));
    }
    EXPECT_EQ(recentPaths({"B", "C", "A"}), model->getRecent());
    log.calls = 0;
    // "A" is already the newest, so the list stays the same and observers hear nothing.
    model->addRecent(Path("/shots/A"));
    EXPECT_EQ(0, log.calls);

    // setRecent keeps the newest and their duplicates; setRecentMax trims once.
    model->setRecent(recentPaths({"1", "2", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    // Twelve paths went in and the last ten stay: "1" and one "2" are gone.
    EXPECT_EQ(recentPaths({"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}),
              model->getRecent());
    log.calls = 0;
    model->setRecentMax(3);
    EXPECT_EQ(recentPaths({"9", "10", "11"}), model->getRecent());
    model->setRecentMax(3);
    // A higher limit does not bring back the trimmed paths, and as the list is unchanged there is
    // no notification. The same holds for setting 3 a second time.
    model->setRecentMax(20);
    EXPECT_EQ(recentPaths({"9", "10", "11"}), model->getRecent());
    EXPECT_EQ(1, log.calls);
    model->setRecentMax(0);
    EXPECT_TRUE(model->getRecent().empty());
    // With a limit of zero an added path is dropped at once, without a notification.
    model->addRecent(Path("/shots/x"));
    EXPECT_TRUE(model->getRecent().empty());
    // One call came from trimming to three paths and one from emptying the list.
    EXPECT_EQ(2, log.calls);
}

TEST(DrivesModelTest, PublishesOnTheTickOnlyWhenChanged) {
    auto context = vl::system::Context::create();
    // Shared by the test thread and the model's worker, so both fields are touched under the mutex
    // while the model lives. The list function holds its own shared_ptr and keeps the listing
    // alive as long as the function exists.
    struct Listing {
        std::mutex mutex;
        std::vector<std::string> drives = {"/", "/mnt/a"};
        int calls = 0;
    };
    auto listing = std::make_shared<Listing>();
    DrivesModel::setListFunction([listing] {
        std::lock_guard<std::mutex> lock(listing->mutex);
        ++listing->calls;
        return listing->drives;
    });
    auto model = DrivesModel::create(context);
    // The model goes on with the function that was set when it was created. Resetting the static
    // one here does not disturb it and leaves the system listing in place for later tests.
    DrivesModel::setListFunction(nullptr);
    std::vector<std::vector<std::string>> published;
    auto observer = vl::observer::ListObserver<std::string>::create(
        model->observeDrives(),
        [&](const std::vector<std::string>& value) { published.push_back(value); });
    // This first call comes from creating the observer. The list is still empty because nothing is
    // published before a tick.
    ASSERT_EQ(1U, published.size());
    EXPECT_TRUE(published[0].empty());

    auto tickUntil = [&](size_t count) {
        // Gives up after 100 rounds of 20 ms, about two seconds, without failing by itself;
        // callers therefore assert the count afterwards.
        for (int i = 0; i < 100 && published.size() < count; ++i) {
            vl::time::sleep(std::chrono::milliseconds(20));
            context->tick();
        }
    };
    tickUntil(2);
    ASSERT_EQ(2U, published.size());
    EXPECT_EQ((std::vector<std::string>{"/", "/mnt/a"}), published[1]);

    // Unchanged listings are silent; a new entry shows within a few periods.
    for (int i = 0; i < 15; ++i) {
        // Fifteen rounds make at least 300 ms of ticking, in which publishing the same list again
        // would raise the count to three.
        vl::time::sleep(std::chrono::milliseconds(20));
        context->tick();
    }
    EXPECT_EQ(2U, published.size());
    {
        std::lock_guard<std::mutex> lock(listing->mutex);
        listing->drives.push_back("/mnt/b");
    }
    tickUntil(3);
    ASSERT_EQ(3U, published.size());
    EXPECT_EQ("/mnt/b", published[2].back());

    // Destruction joins the worker: no listing runs after it.
    model.reset();
    int calls = 0;
    {
        std::lock_guard<std::mutex> lock(listing->mutex);
        calls = listing->calls;
    }
    // No tick runs during this wait, so a higher count could come only from a worker that is still
    // listing.
    vl::time::sleep(std::chrono::milliseconds(250));
    std::lock_guard<std::mutex> lock(listing->mutex);
    EXPECT_EQ(calls, listing->calls);
}

// No list function is set here, so the model asks the platform. The loop waits up to about two
// seconds for the first published list.
TEST(DrivesModelTest, TheSystemListingStartsWithTheRoot) {
    auto context = vl::system::Context::create();
    auto model = DrivesModel::create(context);
    for (int i = 0; i < 100 && model->observeDrives()->getSize() == 0; ++i) {
        vl::time::sleep(std::chrono::milliseconds(20));
        context->tick();
    }
    ASSERT_FALSE(model->observeDrives()->get().empty());
    EXPECT_EQ("/", model->observeDrives()->get().front());
}

TEST(FileBrowserOptionsTest, ComparesAndRoundTrips) {
    const FileBrowserOptions defaults;
    EXPECT_EQ(FileBrowserOptions(), defaults);
    FileBrowserOptions other;
    other.thumbnailHeight = 101;
    EXPECT_NE(defaults, other);
    other = defaults;
    other.search = "a";
    EXPECT_TRUE(defaults != other);

    nlohmann::json json = defaults;
    // The JSON library keeps object keys sorted, so the dump is alphabetical whatever the order in
    // which the fields are written or read.
    EXPECT_EQ(R"({"extension":"","reverseSort":false,"search":"","sequence":true,)"
              R"("sort":"Name","thumbnailHeight":100,"thumbnails":true})",
              json.dump());
    FileBrowserOptions read;
    // Two fields are moved off their defaults first, so the equality below shows that the read
    // overwrites them.
    read.search = "changed";
    read.sort = vl::file::ListSort::Time;
    from_json(json, read);
    EXPECT_EQ(defaults, read);

    json["sort"] = "Size";
    json["extension"] = ".exr";
    // A fraction is cut, not rounded: 99.9 becomes 99. Below, true is accepted as a number and
    // becomes 1.
    json["thumbnailHeight"] = 99.9;
    from_json(json, read);
    EXPECT_EQ(vl::file::ListSort::Size, read.sort);
    EXPECT_EQ(".exr", read.extension);
    EXPECT_EQ(99, read.thumbnailHeight);
    json["thumbnailHeight"] = true;
    from_json(json, read);
    EXPECT_EQ(1, read.thumbnailHeight);
}

TEST(FileBrowserOptionsTest, AFailedReadKeepsTheFieldsReadBeforeIt) {
    // Each of the seven fields differs from its default, so afterwards a field shows by its value
    // whether it was read.
    FileBrowserOptions before;
    before.search = "keep";
    before.extension = ".old";
    before.sort = vl::file::ListSort::Time;
    before.reverseSort = true;
    before.sequence = false;
    before.thumbnails = false;
    before.thumbnailHeight = 50;
    nlohmann::json json = FileBrowserOptions();
    json["search"] = "new";
    json.erase("thumbnails");
    FileBrowserOptions value = before;
    try {
        from_json(json, value);
        FAIL() << "no error";
    } catch (const nlohmann::json::out_of_range& e) {
        // 403 is the library's id for a missing key; 302 further down is its id for a wrong type.
        EXPECT_EQ(403, e.id);
        EXPECT_NE(std::string::npos, std::string(e.what()).find("key 'thumbnails' not found"));
    }
    // The five keys before "thumbnails" are taken; it and "thumbnailHeight" keep their values.
    EXPECT_EQ("new", value.search);
    EXPECT_EQ("", value.extension);
    EXPECT_EQ(vl::file::ListSort::Name, value.sort);
    EXPECT_FALSE(value.reverseSort);
    EXPECT_TRUE(value.sequence);
    EXPECT_FALSE(value.thumbnails);
    EXPECT_EQ(50, value.thumbnailHeight);

    // A mistyped key ends the read the same way: the keys before it are stored.
    struct Case {
        const char* key;
        nlohmann::json value;
        const char* message;
        std::string search; //!< the search text after the read
        bool reverseSort;   //!< the flag after the read
    };
    // The expected values follow from the reading order. "search" comes first, so its failure
    // leaves both fields old. When "reverseSort" fails, the search text is already "".
    // "thumbnailHeight" comes last, so both are new and just the height keeps its 50.
    const std::vector<Case> cases = {
        {"search", 1, "type must be string, but is number", "keep", true},
        {"reverseSort", "yes", "type must be boolean, but is string", "", true},
        {"thumbnailHeight", "tall", "type must be number, but is string", "", false},
    };
    for (const auto& c : cases) {
        nlohmann::json bad = FileBrowserOptions();
        bad[c.key] = c.value;
        value = before;
        try {
            from_json(bad, value);
            FAIL() << c.key;
        } catch (const nlohmann::json::type_error& e) {
            EXPECT_EQ(302, e.id) << c.key;
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
        }
        EXPECT_EQ(c.search, value.search) << c.key;
        EXPECT_EQ(c.reverseSort, value.reverseSort) << c.key;
        EXPECT_EQ(50, value.thumbnailHeight) << c.key;
    }
    value = before;
    // An array has no keys, so the first lookup throws and no field changes.
    EXPECT_THROW(from_json(nlohmann::json::array(), value), nlohmann::json::type_error);
    EXPECT_EQ(before, value);
    nlohmann::json badSort = FileBrowserOptions();
    badSort["search"] = "taken";
    badSort["sort"] = "Colour";
    // The value still equals before at this point. An unknown sort label throws after the search
    // text is stored, so "taken" arrives while the sort stays at Time.
    EXPECT_ANY_THROW(from_json(badSort, value));
    EXPECT_EQ("taken", value.search);
    EXPECT_EQ(vl::file::ListSort::Time, value.sort);
}
