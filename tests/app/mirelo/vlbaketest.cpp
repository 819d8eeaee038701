// The bake tool of the bulk uploader, run as the uploader runs it: proxies of sequences made by
// oiiotool, checked with ffprobe and decoded with the ffmpeg command line.

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The code starts at -1, a value no test accepts, so a run that never started, timed out or
// crashed fails comparisons with 0, 1 and 2 alike.
struct BakeRun {
    int code = -1;
    QString errors;
};

// Blocks until the program ends. Its input is closed at once, so a tool that reads standard input
// meets the end of the file instead of waiting for a user.
BakeRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    BakeRun out;
    // False comes back both after two minutes and when the program could not be started. The
    // second wait lets the killed process end before the QProcess is destroyed; the result keeps
    // -1 and empty errors.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return out;
    }
    // The exit code means nothing after a crash, so only a normal exit passes it on.
    out.code = QProcess::NormalExit == process.exitStatus() ? process.exitCode() : -1;
    out.errors = QString::fromUtf8(process.readAllStandardError());
    return out;
}

// Counting frames makes ffprobe decode the whole file and fill in nb_read_frames, which does not
// rely on what the container's header claims. Output that is not JSON gives an empty object, so a
// caller then sees zero streams.
QJsonObject probe(const QString& path) {
    QProcess process;
    process.start("ffprobe",
                  {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path});
    process.waitForFinished(60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

//! The first frame's first pixel as decoded by the ffmpeg command line, 8 bits a channel.
QByteArray firstPixel(const QString& path) {
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo",
                             "-pix_fmt", "rgb24", "-"});
    process.waitForFinished(60000);
    // In rgb24 a pixel is three bytes, so these are red, green and blue of the top left corner. A
    // failed decode yields fewer bytes, which is why callers check for a size of 3 before
    // indexing.
    return process.readAllStandardOutput().left(3);
}

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Writes a one-channel table whose entries are spread evenly over inputs 0 to 1. Two values give a
// straight line; three put the middle one at input 0.5. The length line is taken from the list, so
// it cannot disagree with the entries.
QByteArray spi1d(std::initializer_list<const char*> values) {
    QByteArray text = "Version 1\nFrom 0.0 1.0\nLength " + QByteArray::number(int(values.size())) +
                      "\nComponents 1\n{\n";
    for (const char* value : values) {
        text += QByteArray(value) + "\n";
    }
    return text + "}\n";
}

// Each test gets a fixture of its own, so the frames, tables and proxies of one test are never
// seen by another; the folder is deleted with the fixture.
class VlBake : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"oiiotool", "ffmpeg", "ffprobe"}) {
            if (!mirelo::test::haveProgram(tool)) {
                MIRELO_SKIP_MISSING() << tool << " is not installed";
            }
        }
        ASSERT_TRUE(folder.isValid());
        // Checked here so that a tool that was not built shows up as one clear failure and not as
        // -1 from each run.
        ASSERT_TRUE(QFileInfo(bake).isExecutable()) << bake.toStdString();
    }
    //! Frames "shot.0001.exr" ... of one colour.
    void frames(int count, int w, int h, const char* colour) {
        for (int i = 1; i <= count; ++i) {
            // Numbers are padded with zeros to four digits, so 2 becomes "shot.0002.exr". Counting
            // starts at 1.
            const QString path = folder.filePath(QString("shot.%1.exr").arg(i, 4, 10, QChar('0')));
            ASSERT_EQ(
                0, run("oiiotool", {"--pattern", QString("constant:color=%1").arg(colour),
                                    QString("%1x%2").arg(w).arg(h), "3", "-d", "half", "-o", path})
                       .code);
        }
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    const QString bake = MIRELO_VLBAKE;
};

} // namespace

TEST_F(VlBake, CodecsSizeRateAndAudioAreAsAsked) {
    frames(3, 128, 72, "0.5,0.25,0.1");
    // One second of stereo sound. The sine source runs at 44100 samples a second unless told
    // otherwise, which is the rate expected of the baked audio below.
    ASSERT_EQ(0, run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                "-ac", "2", path("tone.wav")})
                     .code);
    struct Case {
        QStringList options;
        QString output;
        QString codec;
        QString profile;
    };
    // An empty profile is not compared. The last case passes no format at all and so pins the
    // default, MPEG-4 video.
    const std::vector<Case> cases = {
        {{"-ffp", "ProRes"}, "a.mov", "prores", "Standard"},
        {{"-ffp", "ProRes_Proxy"}, "b.mov", "prores", "Proxy"},
        {{"-ffp", "ProRes_LT"}, "c.mov", "prores", "LT"},
        {{"-ffp", "ProRes_HQ"}, "d.mov", "prores", "HQ"},
        {{"-ffp", "AV1"}, "e.mp4", "av1", ""},
        {{"-ffp", "VP9"}, "f.mp4", "vp9", ""},
        {{}, "g.mp4", "mpeg4", ""},
    };
    for (const Case& c : cases) {
        // The second frame is named, yet three frames are expected in the output: the tool has to
        // find the whole sequence from any member, including the frames before the named one.
        QStringList arguments = {path("shot.0002.exr"),   path(c.output),
                                 "-sequenceDefaultSpeed", "23.976",
                                 "-inputVideoLevels",     "0"};
        arguments << c.options;
        const BakeRun result = run(bake, arguments);
        ASSERT_EQ(0, result.code) << c.output.toStdString() << result.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(c.output) + ".part"));
        const QJsonArray streams = probe(path(c.output)).value("streams").toArray();
        // No audio was asked for, so the picture must be the only stream.
        ASSERT_EQ(1, streams.size()) << c.output.toStdString();
        const QJsonObject video = streams[0].toObject();
        EXPECT_EQ(c.codec, video.value("codec_name").toString()) << c.output.toStdString();
        if (!c.profile.isEmpty()) {
            EXPECT_EQ(c.profile, video.value("profile").toString());
        }
        EXPECT_EQ(128, video.value("width").toInt());
        EXPECT_EQ(72, video.value("height").toInt());
        // 23.976 has to become the exact broadcast fraction: 24000/1001 is 23.97602.
        EXPECT_EQ("24000/1001", video.value("r_frame_rate").toString());
        EXPECT_EQ("3", video.value("nb_read_frames").toString()) << c.output.toStdString();
        // The colour survives within the codec's rounding.
        const QByteArray pixel = firstPixel(path(c.output));
        ASSERT_EQ(3, pixel.size());
        for (int i = 0; i < 3; ++i) {
            // The frame's values times 255, rounded: 0.5 gives 127.5 and so 128, 0.25 gives 64,
            // 0.1 gives 26. No transfer curve is applied on the way.
            const int expected = std::vector<int>{128, 64, 26}[i];
            // Plain char may be signed, and 128 would then read as -128; hence the cast.
            EXPECT_NEAR(expected, static_cast<unsigned char>(pixel[i]), 6)
                << c.output.toStdString();
        }
    }

    // Scaled, at 24 frames a second, with the audio as a second stream: PCM in QuickTime,
    // AAC in MPEG-4.
    for (const QString& output : {QString("sound.mov"), QString("sound.mp4")}) {
        // No speed is passed here, so the rate checked below is the tool's default. The size is
        // half the frames' 128x72 in each direction.
        const BakeRun result = run(bake, {path("shot.0001.exr"), path(output), "-ffp",
                                          output.endsWith(".mov") ? "ProRes" : "VP9", "-rs",
                                          "64x36", "-audioTrack", path("tone.wav")});
        ASSERT_EQ(0, result.code) << result.errors.toStdString();
        const QJsonArray streams = probe(path(output)).value("streams").toArray();
        ASSERT_EQ(2, streams.size());
        EXPECT_EQ(64, streams[0].toObject().value("width").toInt());
        EXPECT_EQ(36, streams[0].toObject().value("height").toInt());
        EXPECT_EQ("24/1", streams[0].toObject().value("r_frame_rate").toString());
        const QJsonObject audio = streams[1].toObject();
        EXPECT_EQ(output.endsWith(".mov") ? "pcm_s16le" : "aac",
                  audio.value("codec_name").toString());
        EXPECT_EQ(2, audio.value("channels").toInt());
        EXPECT_EQ("44100", audio.value("sample_rate").toString());
    }
}

TEST_F(VlBake, TheLutOrderChangesThePixelsAsTheTransformsPredict) {
    frames(2, 64, 36, "0.6,0.6,0.6");
    // The input space halves (to the reference), the view squares (piecewise: 0.5 gives 0.25),
    // the LUT doubles up to 1.
    writeText(path("half.spi1d"), spi1d({"0.0", "0.5"}));
    // Between entries the curve is straight: 0.3 lies on the first segment, of slope 0.5, and
    // gives 0.15, not the 0.09 of a true square.
    writeText(path("square.spi1d"), spi1d({"0.0", "0.25", "1.0"}));
    writeText(path("double.spi1d"), spi1d({"0.0", "1.0", "1.0"}));
    // The search path is the config's own folder, so the tables must lie beside it. "raw" is the
    // reference: "in" reaches it through the halving table and "out" leaves it through the
    // squaring one.
    writeText(path("config.ocio"), R"(ocio_profile_version: 1
search_path: .
roles:
  default: raw
  scene_linear: raw
displays:
  disp:
    - !<View> {name: view, colorspace: out}
colorspaces:
  - !<ColorSpace>
    name: raw
  - !<ColorSpace>
    name: in
    to_reference: !<FileTransform> {src: half.spi1d, interpolation: linear}
  - !<ColorSpace>
    name: out
    from_reference: !<FileTransform> {src: square.spi1d, interpolation: linear}
)");
    const QStringList colour = {
        "-ocio", path("config.ocio"), "-ocioInput", "in",   "-ocioDisplay",
        "disp",  "-ocioView",         "view",       "-lut", path("double.spi1d")};
    // Before: 0.6 doubles to 1, halves to 0.5, squares to 0.25. After: 0.6 halves to 0.3,
    // squares to 0.15, doubles to 0.3.
    for (const auto& [order, expected] :
         {std::pair<const char*, int>{"PreColorConfig", 64}, {"PostColorConfig", 77}}) {
        const QString output = path(QString(order) + ".mov");
        const BakeRun result =
            run(bake, QStringList{path("shot.0001.exr"), output, "-ffp", "ProRes_HQ"}
                          << colour << "-lutOrder" << order);
        ASSERT_EQ(0, result.code) << result.errors.toStdString();
        const QByteArray pixel = firstPixel(output);
        ASSERT_EQ(3, pixel.size());
        EXPECT_NEAR(expected, static_cast<unsigned char>(pixel[1]), 3) << order;
    }
    // Legal-range input is expanded before the colour conversion.
    const BakeRun legal = run(bake, {path("shot.0001.exr"), path("legal.mov"), "-ffp", "ProRes",
                                     "-inputVideoLevels", "2"});
    ASSERT_EQ(0, legal.code);
    // 0.6 is 153 in 8 bits; (153 - 16) / 219 * 255 is about 159.5. Unexpanded input would stay at
    // 153 and miss the tolerance of 3.
    EXPECT_NEAR((0.6 - 16.0 / 255) * 255 / 219 * 255,
                static_cast<unsigned char>(firstPixel(path("legal.mov"))[0]), 3);
}

TEST_F(VlBake, BadArgumentsAndFailuresLeaveNoFile) {
    frames(2, 64, 36, "0.2,0.2,0.2");
    const QString input = path("shot.0001.exr");
    // In turn: no output, an unknown format, an option where a value belongs, a size that is not
    // numbers, a zero rate, a level and an order outside the known ones, an unknown option, and an
    // unsupported container.
    const std::vector<QStringList> bad = {
        {input},
        {input, path("x.mov"), "-ffp", "H264"},
        {input, path("x.mov"), "-ffp", "-rs"},
        {input, path("x.mov"), "-rs", "wide"},
        {input, path("x.mov"), "-sequenceDefaultSpeed", "0"},
        {input, path("x.mov"), "-inputVideoLevels", "3"},
        {input, path("x.mov"), "-lutOrder", "Sideways"},
        {input, path("x.mov"), "-colour", "1"},
        {input, path("x.avi")},
    };
    for (const QStringList& arguments : bad) {
        const BakeRun result = run(bake, arguments);
        // Exit code 2 is for arguments the tool refuses, 1 for a well-formed request that fails
        // while running. The error must be a single line with the tool's name in front.
        EXPECT_EQ(2, result.code) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.errors.startsWith("vlbake: ")) << result.errors.toStdString();
        EXPECT_EQ(1, result.errors.count('\n')) << result.errors.toStdString();
    }
    // The arguments are valid here but no such frame exists, so this counts as a failure of the
    // run.
    const BakeRun missing = run(bake, {path("none.0001.exr"), path("y.mov")});
    EXPECT_EQ(1, missing.code);
    EXPECT_TRUE(missing.errors.startsWith("vlbake: ")) << missing.errors.toStdString();
    const BakeRun config = run(bake, {input, path("z.mov"), "-ocio", path("nothing.ocio")});
    EXPECT_EQ(1, config.code);
    // The failing runs write only to names beginning with x, y or z, so the patterns leave out the
    // input frames but would also catch a leftover such as "x.mov.part".
    const QStringList left = QDir(folder.path()).entryList({"x.*", "y.*", "z.*"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}
