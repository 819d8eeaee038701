/*
 * Checks how Path cuts a text into protocol, directory, base name, number, extension and request,
 * and how it joins those parts again. A table of texts drives the splitting, and randomly built
 * texts check that joining gives the input back. Later tests change the number, the padding and
 * the sequence range of a path and look at what follows for the others. The free functions for
 * separators, parents and UserPath come last. Passing -1 as the frame to get() writes the number
 * text as it was parsed.
 */
#include "engine/core/Path.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <sstream>

using namespace vl::file;

namespace {

// The six parts after the text, joined in this order, give the text again. The padding is the
// width of a number with a leading zero and 0 otherwise, so 0100 has 4 and 5 has 0.
struct ParseCase {
    std::string text;
    std::string protocol;
    std::string directory;
    std::string baseName;
    std::string number;
    std::string extension;
    std::string request;
    size_t padding;
};

const std::vector<ParseCase> parseCases = {
    {"/tmp/render.0001.exr", "", "/tmp/", "render.", "0001", ".exr", "", 4},
    {"render_0100", "", "", "render_", "0100", "", "", 4},
    {"/dir/0001.exr", "", "/dir/", "", "0001", ".exr", "", 4},
    {"C:\\shots\\a.0010.tif", "", "C:\\shots\\", "a.", "0010", ".tif", "", 4},
    {"a.1234567890.exr", "", "", "a.1234567890", "", ".exr", "", 0},
    {"file:///tmp/a.exr", "file://", "/tmp/", "a", "", ".exr", "", 0},
    {"file:/tmp/a.exr", "file:", "/tmp/", "a", "", ".exr", "", 0},
    {"file:a/b.exr", "file:", "a/", "b", "", ".exr", "", 0},
    {"file://x", "file://", "", "x", "", "", "", 0},
    {"s3://shots/dir/a.mov?x=1", "s3://", "shots/dir/", "a", "", ".mov", "?x=1", 0},
    {"s3://shots/dir/stream?x=1", "s3://", "shots/dir/", "stream", "", "", "?x=1", 0},
    {"S3://SHOTS/a.mov", "S3://", "SHOTS/", "a", "", ".mov", "", 0},
    {"x:y/z.exr", "", "x:y/", "z", "", ".exr", "", 0},
    {"abc:/c/d.exr", "", "abc:/c/", "d", "", ".exr", "", 0},
    {"//server/a.exr", "", "//server/", "a", "", ".exr", "", 0},
    {"C:", "", "C:", "", "", "", "", 0},
    {"c:", "", "", "c:", "", "", "", 0},
    {"/", "", "/", "", "", "", "", 0},
    {".exr", "", "", ".exr", "", "", "", 0},
    {"a..exr", "", "", "a..exr", "", "", "", 0},
    {"dir/.hidden", "", "dir/", ".hidden", "", "", "", 0},
    {"a.0001", "", "", "a", "", ".0001", "", 0},
    {"?x=1", "", "", "?x=", "1", "", "", 0},
    {"a.mov?", "", "", "a", "", ".mov", "?", 0},
    {"5", "", "", "", "5", "", "", 0},
    {"", "", "", "", "", "", "", 0},
};

} // namespace

TEST(Path, SplitsTextsIntoTheirParts) {
    for (const auto& c : parseCases) {
        SCOPED_TRACE(c.text);
        const Path path(c.text);
        EXPECT_EQ(path.getProtocol(), c.protocol);
        EXPECT_EQ(path.getDirectory(), c.directory);
        EXPECT_EQ(path.getBaseName(), c.baseName);
        EXPECT_EQ(path.getNumber(), c.number);
        EXPECT_EQ(path.getExtension(), c.extension);
        EXPECT_EQ(path.getRequest(), c.request);
        EXPECT_EQ(path.getPadding(), c.padding);
        EXPECT_EQ(path.get(-1, PathType::Full), c.text);
    }
}

TEST(Path, ComposesEveryGeneratedTextBackUnchanged) {
    // Texts built from the characters that steer the parser, in every mix.
    const std::string alphabet = "/\\:.?0129aCfilex";
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<size_t> length(0, 14);
    // Both bounds of the distribution are inclusive. Without the - 1 an index could reach the
    // terminating null of the alphabet.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const size_t n = length(rng);
        for (size_t j = 0; j < n; ++j) {
            text.push_back(alphabet[pick(rng)]);
        }
        // Random letters would rarely spell this word, so a quarter of the texts get it in front
        // to reach the file: handling.
        if (i % 4 == 0) {
            text = "file" + text;
        }
        for (size_t digits : {0, 3, 9}) {
            PathOptions options;
            options.maxNumberDigits = digits;
            // ASSERT ends the test at the first mismatch, which avoids up to 60000 reports from
            // one broken rule.
            ASSERT_EQ(Path(text, options).get(-1, PathType::Full), text) << digits;
        }
    }
}

TEST(Path, DerivesSchemeFrameAndDigits) {
    // The scheme is the protocol in lower case without its slashes.
    EXPECT_EQ(Path("S3://SHOTS/a.mov").getScheme(), "s3:");
    EXPECT_EQ(Path("file:///tmp/a.exr").getScheme(), "file:");
    EXPECT_EQ(Path("/tmp/a.exr").getScheme(), "");

    const Path p("render.0010.exr");
    EXPECT_EQ(p.getFrame(), 10);
    // The digits are counted on the frame value, not on the text: 0010 is frame 10 and has two.
    EXPECT_EQ(p.getFrameDigits(), 2u);
    EXPECT_EQ(p.getSequence(), vl::math::Range<int>(10, 10));

    EXPECT_EQ(Path("a.exr").getFrameDigits(), 1u);
    EXPECT_EQ(Path("").getFrameDigits(), 0u);
    EXPECT_EQ(Path().getFrameDigits(), 0u);

    // Built from its parts, a path can hold a negative number, and the minus sign counts as a
    // digit: -12 gives 3.
    const Path negative("", "a.", "-12", 0, ".exr");
    EXPECT_EQ(negative.getFrame(), -12);
    EXPECT_EQ(negative.getFrameDigits(), 3u);
}

// The limit takes a run of digits whole or not at all. With a limit of 3, 0001 is not cut to 001
// but stays in the base name.
TEST(Path, LimitsTheFrameNumberDigits) {
    PathOptions three;
    three.maxNumberDigits = 3;
    const Path p("a.0001.exr", three);
    EXPECT_EQ(p.getBaseName(), "a.0001");
    EXPECT_EQ(p.getNumber(), "");

    PathOptions none;
    none.maxNumberDigits = 0;
    EXPECT_EQ(Path("a.1.exr", none).getNumber(), "");
    EXPECT_EQ(Path("5", none).getBaseName(), "5");
}

TEST(Path, ComposesForOtherFrames) {
    const Path p("/seq/a.0001.exr");
    // A frame is filled with zeros up to the path's padding of 4, so 12 becomes 0012. A wider
    // frame such as 12345 is written in full.
    EXPECT_EQ(p.get(12, PathType::Full), "/seq/a.0012.exr");
    EXPECT_EQ(p.get(12345, PathType::Full), "/seq/a.12345.exr");
    EXPECT_EQ(p.get(-1, PathType::FileName), "a.0001.exr");
    EXPECT_EQ(Path("file:///tmp/a.exr").get(-1, PathType::NoProtocol), "/tmp/a.exr");
    // The file name form includes the request. The number 1 has no padding, so 7 is written
    // without zeros.
    EXPECT_EQ(Path("s3://b/a.1.exr?x").get(7, PathType::FileName), "a.7.exr?x");
}

TEST(Path, SetNumberRecomputesFrameAndPadding) {
    Path p("/seq/a.1.exr");
    p.setSequence(vl::math::Range<int>(1, 100));
    // A new number reduces the sequence to its own frame, here 1-100 to 7-7. Setting the number
    // the path already has, as done further down, leaves the range alone.
    p.setNumber("0007");
    EXPECT_EQ(p.getFrame(), 7);
    EXPECT_EQ(p.getPadding(), 4u);
    EXPECT_EQ(p.getSequence(), vl::math::Range<int>(7, 7));

    p.setSequence(vl::math::Range<int>(1, 100));
    p.setNumber("0007");
    EXPECT_EQ(p.getSequence(), vl::math::Range<int>(1, 100));

    // A number without a leading zero keeps the padding.
    p.setNumber("12");
    EXPECT_EQ(p.getPadding(), 4u);
    // The width of a number with a leading zero wins over the padding passed in: 0010 gives 4, not
    // 2.
    EXPECT_EQ(Path("", "a.", "0010", 2, ".exr").getPadding(), 4u);
}

TEST(Path, WritesTheSequenceRange) {
    Path p("a.0001.exr");
    p.setSequence(vl::math::Range<int>(1, 100));
    EXPECT_EQ(p.getSequenceString(), "0001-0100");
    p.setPadding(0);
    EXPECT_EQ(p.getSequenceString(), "1-100");
    // A range of one frame has no text form.
    p.setSequence(vl::math::Range<int>(5, 5));
    EXPECT_EQ(p.getSequenceString(), "");
}

TEST(Path, BuildsFromDirectoryAndFileName) {
    EXPECT_EQ(Path("/d", "a.0001.exr"), Path("/d/a.0001.exr"));
    EXPECT_EQ(Path("", "a.exr"), Path("a.exr"));
    // The separator put in between follows the style of the directory, and a directory that ends
    // in one gets no second.
    EXPECT_EQ(Path("C:\\d", "a.exr").get(), "C:\\d\\a.exr");
    EXPECT_EQ(Path("/", "Documents").get(), "/Documents");
    EXPECT_NE(Path("/d/a.0001.exr"), Path("/d/a.0002.exr"));
}

TEST(Path, RecognisesFilesOfOneSequence) {
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    // The number widths must fit together: 1000 has no leading zero but is four wide, so it
    // matches 0999 in both orders, while 1 and 01 differ. The case of the extension and the
    // request count, the protocol does not. Two equal paths without a number are no sequence.
    const std::vector<Case> cases = {
        {"/d/a.0001.exr", "/d/a.0002.exr", true},
        {"/d/a.0999.exr", "/d/a.1000.exr", true},
        {"/d/a.1000.exr", "/d/a.0999.exr", true},
        {"/d/a.9.exr", "/d/a.10.exr", true},
        {"/d/a.1.exr", "/d/a.01.exr", false},
        {"/d/a.0001.exr", "/d/a.0002.EXR", false},
        {"/d/a.0001.exr", "/e/a.0002.exr", false},
        {"/d/a.0001.exr", "/d/b.0002.exr", false},
        {"/d/a.0001.exr?x", "/d/a.0002.exr", false},
        {"/d/a.exr", "/d/a.exr", false},
        {"file:///d/a.0001.exr", "/d/a.0002.exr", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Path(c.a).sequence(Path(c.b)), c.same) << c.a << " " << c.b;
    }
}

TEST(Path, TellsAbsoluteDirectories) {
    for (const char* text : {"/tmp/a", "\\\\server\\a", "C:/a"}) {
        EXPECT_TRUE(Path(text).isAbsolute()) << text;
    }
    // A drive letter counts in upper case only, as in the C: and c: rows of the parse table.
    for (const char* text : {"c:/a", "tmp/a", "a"}) {
        EXPECT_FALSE(Path(text).isAbsolute()) << text;
    }
}

TEST(Path, AppendsSeparatorsAndFindsParents) {
    // An empty text stays empty, since a separator would turn it into the root.
    const std::vector<std::pair<std::string, std::string>> append = {
        {"", ""}, {"/", "/"}, {"dir", "dir/"}, {"C:\\dir", "C:\\dir\\"}, {"a/b/", "a/b/"}};
    for (const auto& [in, out] : append) {
        EXPECT_EQ(appendSeparator(in), out) << in;
    }
    // The root, a single name and the empty text are their own parents, so a loop that climbs
    // upwards has to stop when the result equals its input. A drive path comes back with forward
    // slashes.
    const std::vector<std::pair<std::string, std::string>> parents = {
        {"/a/b/c", "/a/b"},        {"/a", "/"},   {"/", "/"},
        {"a/b/c", "a/b"},          {"a", "a"},    {"", ""},
        {"C:\\a\\b\\c", "C:/a/b"}, {"a/b/", "a"}, {"\\a\\b", "\\a"}};
    for (const auto& [in, out] : parents) {
        EXPECT_EQ(getParent(in), out) << in;
    }
}

TEST(Path, UserPathHasLabelTextAndJSONForms) {
    EXPECT_EQ(getUserPathLabels(),
              (std::vector<std::string>{"Home", "Desktop", "Documents", "Downloads"}));
    for (auto value : getUserPathEnums()) {
        std::stringstream ss;
        ss << value;
        UserPath back = UserPath::Home;
        ss >> back;
        EXPECT_EQ(back, value);
        nlohmann::json json = value;
        EXPECT_EQ(json.get<UserPath>(), value);
    }
    UserPath value = UserPath::Home;
    // Reading a label ignores its case.
    std::stringstream ss("downloads");
    ss >> value;
    EXPECT_EQ(value, UserPath::Downloads);
    std::stringstream bad("Music");
    EXPECT_THROW(bad >> value, vl::error::ParseError);
    // The JSON form is a string, so a number is a type error rather than an index.
    EXPECT_THROW(nlohmann::json(1).get<UserPath>(), nlohmann::json::type_error);
}
