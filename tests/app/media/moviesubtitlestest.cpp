#include "app/media/movie.h"

#include "mediatestsupport.h"

#include "tests/support/TestSupport.h"

#include <fstream>

using MovieSubtitles = MediaTest;

TEST_F(MovieSubtitles, WebVttHeaderNotesAndStylesGiveNoCues) {
    Movie movie(1, "/a.mov");
    const QString text = QString(QChar(0xFEFF)) +
                         "WEBVTT\n\nNOTE a comment\n\nSTYLE\n::cue { color: red }\n\n"
                         "intro\n00:00:01.000 --> 00:00:04.000 align:start position:10%\n"
                         "Hello\nworld\n\n"
                         "2\n00:01:02.500 --> 01:03.750\nSecond\n";
    EXPECT_TRUE(movie.ParseSubtitleString(text, "track-1", false));
    ASSERT_EQ(2, movie.subtitleCues.size());
    EXPECT_EQ(1.0, movie.subtitleCues[0].start);
    EXPECT_EQ(4.0, movie.subtitleCues[0].end);
    EXPECT_EQ("Hello\nworld", movie.subtitleCues[0].text);
    EXPECT_EQ(62.5, movie.subtitleCues[1].start);
    EXPECT_EQ(63.75, movie.subtitleCues[1].end);
    EXPECT_EQ("track-1", movie.subtitleTrackId);
}

TEST_F(MovieSubtitles, SrtWithWindowsLineEndsAndBlankLinesOfSpaces) {
    Movie movie(1, "/a.mov");
    movie.ParseSubtitleString("1\r\n00:00:01,000 --> 00:00:02,500\r\nOne\r\n \t\r\n2\r\n"
                              "00:00:03,000 --> 00:00:04,000\r\nTwo\r\n",
                              "", false);
    ASSERT_EQ(2, movie.subtitleCues.size());
    EXPECT_EQ(1.0, movie.subtitleCues[0].start);
    EXPECT_EQ(2.5, movie.subtitleCues[0].end);
    EXPECT_EQ("Two", movie.subtitleCues[1].text);
    // A second track replaces the first.
    movie.ParseSubtitleString("00:00:05.000 --> 00:00:06.000\nOnly", "b", false);
    ASSERT_EQ(1, movie.subtitleCues.size());
    EXPECT_EQ("b", movie.subtitleTrackId);
}

TEST_F(MovieSubtitles, TimestampsAndTags) {
    const std::vector<std::pair<QString, double>> times = {
        {"00:01:02,500", 62.5}, {"01:02.5", 62.5},      {"1:00:00.000", 3600.0}, {"90", 0.0},
        {"aa:01:00", 60.0},     {" 00:00:07.25 ", 7.25}};
    for (const auto& t : times) {
        EXPECT_EQ(t.second, Movie::parseSubtitleTimestamp(t.first)) << t.first.toStdString();
    }
    EXPECT_EQ("Hi & bye", Movie::stripSubtitleTags("<i>Hi</i>{\\an8} &amp; bye"));
    EXPECT_EQ("&lt;b&gt;", Movie::stripSubtitleTags("&amp;lt;b&amp;gt;"));
    Movie movie(1, "/a.mov");
    movie.ParseSubtitleString("00:00:00.000 --> 00:00:01.000\n<b>x</b>", "", true);
    EXPECT_EQ("x", movie.subtitleCues[0].text);
}

TEST_F(MovieSubtitles, TextForFrame) {
    Movie movie(1, "/a.mov");
    movie.ParseSubtitleString("00:00:00.000 --> 00:00:01.000\nfirst\n\n"
                              "00:00:01.000 --> 00:00:02.000\nsecond\n\n"
                              "00:00:01.500 --> 00:00:03.000\noverlap\n",
                              "", false);
    EXPECT_EQ("", movie.SubtitleTextForFrame(24)); // no rate: nothing shows
    movie.fps = 24.0F;
    EXPECT_EQ("first", movie.SubtitleTextForFrame(23));
    EXPECT_EQ("second", movie.SubtitleTextForFrame(24));
    EXPECT_EQ("second", movie.SubtitleTextForFrame(40));
    EXPECT_EQ("overlap", movie.SubtitleTextForFrame(50));
    EXPECT_EQ("", movie.SubtitleTextForFrame(100));
}

TEST_F(MovieSubtitles, FilesAreReadAsUtf8AndUnreadableOnesChangeNothing) {
    mirelo::test::TempDir dir;
    const std::string path = (dir / "a.srt").string();
    std::ofstream(path) << "1\n00:00:01,000 --> 00:00:02,000\nCaf\xc3\xa9\n";
    Movie movie(1, "/a.mov");
    EXPECT_TRUE(movie.ParseSubtitleFile(QString::fromStdString(path), "", false));
    ASSERT_EQ(1, movie.subtitleCues.size());
    EXPECT_EQ(QString::fromUtf8("Caf\xc3\xa9"), movie.subtitleCues[0].text);
    EXPECT_FALSE(
        movie.ParseSubtitleFile(QString::fromStdString((dir / "none.srt").string()), "x", false));
    EXPECT_EQ(1, movie.subtitleCues.size());
    EXPECT_EQ("", movie.subtitleTrackId);
}
