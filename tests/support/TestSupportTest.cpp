#include "tests/support/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

void needsFfmpeg() {
    MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
}

// Sets or clears MIRELO_REQUIRE_ALL for one scope, restoring what the test command set.
class RequireAll {
public:
    explicit RequireAll(const char* value) {
        if (const char* old = std::getenv("MIRELO_REQUIRE_ALL")) {
            _old = old;
        }
        if (value) {
            setenv("MIRELO_REQUIRE_ALL", value, 1);
        } else {
            unsetenv("MIRELO_REQUIRE_ALL");
        }
    }
    ~RequireAll() {
        if (_old) {
            setenv("MIRELO_REQUIRE_ALL", _old->c_str(), 1);
        } else {
            unsetenv("MIRELO_REQUIRE_ALL");
        }
    }

private:
    std::optional<std::string> _old;
};

} // namespace

TEST(SkipMissing, SkipsUnlessEveryTestMustRunThenFailsWithTheReason) {
    struct Case {
        const char* value;
        ::testing::TestPartResult::Type expected;
    };
    const Case cases[] = {
        {nullptr, ::testing::TestPartResult::kSkip},
        {"", ::testing::TestPartResult::kSkip},
        {"0", ::testing::TestPartResult::kSkip},
        {"1", ::testing::TestPartResult::kFatalFailure},
        {"yes", ::testing::TestPartResult::kFatalFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ::testing::TestPartResultArray results;
        {
            RequireAll require(c.value);
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            needsFfmpeg();
        }
        ASSERT_EQ(1, results.size());
        EXPECT_EQ(c.expected, results.GetTestPartResult(0).type());
        EXPECT_NE(
            std::string::npos,
            std::string(results.GetTestPartResult(0).message()).find("ffmpeg is not installed"));
    }
}
