/*
 * Requests icons by name and display scale and checks the images that come back through futures.
 * The fixture builds a new context and library for each test. Most checks go through get(), which
 * blocks on the answer, while the caching and cancelling tests hold the futures themselves. Those
 * tests queue many slightly different scales to fill the cache or the request queue, then check
 * that each future is still answered.
 */
#include "engine/ui/IconLibrary.h"

#include "engine/io/System.h"

#include "engine/core/Context.h"
#include "engine/core/Image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <string>
#include <vector>

using namespace vl;

namespace {

class IconLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = system::Context::create();
        io::init(context);
        library = ui::IconLibrary::create(context);
    }

    // Blocks until the library has answered, so a test using it sees a finished image or null.
    std::shared_ptr<image::Image> get(const std::string& name, float scale) {
        return library->request(name, scale).get();
    }

    std::shared_ptr<system::Context> context;
    std::shared_ptr<ui::IconLibrary> library;
};

// A zero wait only polls the state: it neither blocks nor consumes the value, so get() can still
// be called afterwards.
bool isReady(const std::future<std::shared_ptr<image::Image>>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

TEST_F(IconLibraryTest, PicksTheFileByDisplayScaleWithoutResampling) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scale picks between two sizes and is not rounded: "Audio" stays at 20 pixels for 1.99
    // and becomes 40 from 2 upwards. Zero, negative and NaN scales fall back to the small file.
    const struct {
        const char* name;
        float scale;
        int size;
    } cases[] = {
        {"Audio", 1.F, 20},      {"Audio", 1.5F, 20},     {"Audio", 1.99F, 20},
        {"Audio", 2.F, 40},      {"Audio", 3.F, 40},      {"Audio", 4.F, 40},
        {"Audio", 0.F, 20},      {"Audio", -2.F, 20},     {"Audio", nan, 20},
        {"CloseSmall", 1.F, 10}, {"CloseSmall", 2.F, 20}, {"Decrement", 2.F, 20},
        {"Increment", 1.F, 10},  {"MenuArrow", 1.F, 10},  {"WindowSecondary", 2.F, 40},
    };
    for (const auto& c : cases) {
        const auto image = get(c.name, c.scale);
        ASSERT_TRUE(image) << c.name << " " << c.scale;
        EXPECT_EQ(c.size, image->getWidth()) << c.name << " " << c.scale;
        EXPECT_EQ(c.size, image->getHeight()) << c.name << " " << c.scale;
        EXPECT_EQ(image::PixelType::RGBA_U8, image->getPixelType());
    }
}

// Lookup is case sensitive: "Audio" exists, "audio" does not. A failed lookup still answers its
// future, with a null image.
TEST_F(IconLibraryTest, UnknownNamesAndOtherCaseGiveNull) {
    EXPECT_FALSE(get("audio", 1.F));
    EXPECT_FALSE(get("NoSuchIcon", 2.F));
    EXPECT_FALSE(get("", 1.F));
}

TEST_F(IconLibraryTest, ArtworkColours) {
    // Light grey glyphs, black arrows, transparent blanks.
    auto maxAlphaColour = [](const std::shared_ptr<image::Image>& image) {
        const uint8_t* p = image->getData();
        int best = 0;
        std::vector<int> rgb(3, 0);
        for (int i = 0; i < image->getWidth() * image->getHeight(); ++i, p += 4) {
            // The strict comparison keeps the first pixel of the highest alpha. In a fully
            // transparent image nothing exceeds 0, so the result stays {0, 0, 0, 0}.
            if (p[3] > best) {
                best = p[3];
                rgb = {p[0], p[1], p[2]};
            }
        }
        rgb.push_back(best);
        return rgb;
    };
    EXPECT_EQ((std::vector<int>{240, 240, 240, 255}), maxAlphaColour(get("Close", 1.F)));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 255}), maxAlphaColour(get("MenuArrow", 2.F)));
    for (const char* name : {"Empty", "MenuUnchecked"}) {
        const auto image = get(name, 1.F);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(20, image->getWidth());
        EXPECT_EQ(0, maxAlphaColour(image)[3]) << name;
    }
}

TEST_F(IconLibraryTest, AnswersRepeatedRequestsWithOneImage) {
    // Both requests are made before either is waited for, so the second may arrive while the first
    // is still pending.
    auto a = library->request("Audio", 1.F);
    auto b = library->request("Audio", 1.F);
    const auto first = a.get();
    ASSERT_TRUE(first);
    // This compares pointers, so both answers must be the same object and not merely equal pixels.
    EXPECT_EQ(first, b.get());
    EXPECT_EQ(first, get("Audio", 1.F));
    // Far more keys than the cache holds are all answered.
    std::vector<std::future<std::shared_ptr<image::Image>>> futures;
    for (int i = 0; i < 1100; ++i) {
        // The scales run from 0.001 to 1.1, each a separate key, and all lie below 2, so each
        // answer is the 10 pixel file.
        futures.push_back(library->request("CloseSmall", 0.001F * static_cast<float>(i + 1)));
    }
    for (auto& future : futures) {
        const auto image = future.get();
        ASSERT_TRUE(image);
        EXPECT_EQ(10, image->getWidth());
    }
    // The flood may have pushed this entry out of the cache, so only the content is checked and
    // not identity with the first image.
    const auto again = get("Audio", 1.F);
    ASSERT_TRUE(again);
    EXPECT_EQ(20, again->getWidth());
}

TEST_F(IconLibraryTest, CancelAndDestructionAnswerEveryQueuedFuture) {
    std::vector<std::future<std::shared_ptr<image::Image>>> futures;
    for (int i = 0; i < 200; ++i) {
        futures.push_back(library->request("Settings", 1.F + 0.001F * static_cast<float>(i)));
    }
    library->cancelRequests();
    size_t cancelled = 0;
    for (auto& future : futures) {
        // The wait is bounded, so a future that is never answered fails the test here instead of
        // hanging in get() below.
        ASSERT_TRUE(isReady(future) ||
                    future.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
        if (!future.get()) {
            ++cancelled;
        }
    }
    // Requests answered before the cancel keep their image. Up to 49 of the 200 may do so; the
    // rest must be null.
    EXPECT_GT(cancelled, 150U);

    futures.clear();
    for (int i = 0; i < 200; ++i) {
        futures.push_back(library->request("Reload", 2.F + 0.001F * static_cast<float>(i)));
    }
    // Destroying the library has to settle what is still queued before it returns, which is why
    // the loop below polls without waiting.
    library.reset();
    for (auto& future : futures) {
        EXPECT_TRUE(isReady(future));
    }
}
