/*
 * Checks the two JSON forms of a colour profile and the comparison of its paths. The record form,
 * jsonWrite() and jsonRead(), has nine keys and a numeric LUT order; the file form from
 * saveToFile() has seven keys and writes the order as a word. Both are tested with the same filled
 * profile, while pathsEqual() is tried on real, linked and absent files in the test folder.
 */
#include "tests/app/viewer/viewertestsupport.h"

#include "app/colour/ocioprofile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

class OCIOProfileTest : public mirelo::viewertest::ViewerTest {};

// Sets the nine stored fields and the temporary flag, so a text lost on the way would come back
// empty and fail the comparison.
OCIOProfile fullProfile() {
    OCIOProfile profile;
    profile.temporary = true;
    profile.name = "Show LUT";
    profile.view = "Film";
    profile.look = "warm";
    profile.colourSpace = "ACEScg";
    profile.lutPath = "/luts/show.cube";
    profile.lutOrder = 1;
    profile.ocioConfigPath = "/configs/show.ocio";
    profile.display = "Projector";
    profile.profileConfigPath = "/profiles/show.json";
    return profile;
}

TEST_F(OCIOProfileTest, JsonRecordRoundTripsEveryFieldButTemporary) {
    QJsonObject json;
    fullProfile().jsonWrite(json);
    // The record has ten fields, and the temporary flag is the one that is not written. The order
    // must stay a JSON number, because jsonRead() turns the text "1" into 0.
    EXPECT_EQ(9, json.size());
    EXPECT_FALSE(json.contains("temporary"));
    EXPECT_TRUE(json.value("lutOrder").isDouble());

    OCIOProfile read;
    read.jsonRead(json);
    const OCIOProfile full = fullProfile();
    EXPECT_FALSE(read.temporary);
    EXPECT_EQ(full.name, read.name);
    EXPECT_EQ(full.view, read.view);
    EXPECT_EQ(full.look, read.look);
    EXPECT_EQ(full.colourSpace, read.colourSpace);
    EXPECT_EQ(full.lutPath, read.lutPath);
    EXPECT_EQ(full.lutOrder, read.lutOrder);
    EXPECT_EQ(full.ocioConfigPath, read.ocioConfigPath);
    EXPECT_EQ(full.display, read.display);
    EXPECT_EQ(full.profileConfigPath, read.profileConfigPath);

    // Missing and mistyped keys read as empty text and order 0; "temporary" is kept.
    OCIOProfile other = fullProfile();
    // Starting from a filled record shows that absent keys overwrite the old values: lutPath held
    // a path before and is empty afterwards.
    other.jsonRead(
        QJsonDocument::fromJson(R"({"name": 7, "lutOrder": "1", "view": "V"})").object());
    EXPECT_TRUE(other.temporary);
    EXPECT_EQ("", other.name);
    EXPECT_EQ("V", other.view);
    EXPECT_EQ(0, other.lutOrder);
    EXPECT_EQ("", other.lutPath);
    EXPECT_EQ("", other.profileConfigPath);
}

TEST_F(OCIOProfileTest, ProfileFileHasTheSevenKeysAndTheOrderWords) {
    const QString path = folder() + "/profile.json";
    OCIOProfile profile = fullProfile();
    ASSERT_TRUE(profile.saveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\n    \"")) << "indented";
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    // The name, the profile file path and the temporary flag are not part of this form, which
    // leaves seven of the ten fields.
    EXPECT_EQ(7, json.size());
    EXPECT_EQ("/configs/show.ocio", json.value("ocioconfig").toString());
    EXPECT_EQ("warm", json.value("ociolook").toString());
    EXPECT_EQ("ACEScg", json.value("ocioinput").toString());
    EXPECT_EQ("Film", json.value("ocioactiveview").toString());
    EXPECT_EQ("Projector", json.value("ocioactivedisplay").toString());
    EXPECT_EQ("/luts/show.cube", json.value("secondarylutpath").toString());
    EXPECT_EQ("precolourconfig", json.value("secondarylutorder").toString());

    profile.lutOrder = 0;
    ASSERT_TRUE(profile.saveToFile(path));
    // The first readAll() left the position at the end of the file. Closing and opening again
    // reads the newly saved text from its start.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ("postcolourconfig",
              QJsonDocument::fromJson(file.readAll()).object().value("secondarylutorder"));

    // saveToFile() does not create missing folders; it reports the failure by its result.
    EXPECT_FALSE(profile.saveToFile(folder() + "/missing/folder/profile.json"));
}

TEST_F(OCIOProfileTest, PathsEqualByTextCanonicalOrCleanPath) {
    const std::string existing = writeFile("sub/grade.cube", "x");
    // The folder has to exist, or the path through "other/.." could not be resolved on disk to its
    // canonical form.
    QDir().mkpath(folder() + "/other");
    const QString file = QString::fromStdString(existing);
    const QString viaParent = folder() + "/other/../sub/grade.cube";
    const QString link = folder() + "/link.cube";
    // Only the canonical path can match this pair: the cleaned texts of the link and its target
    // differ.
    ASSERT_TRUE(QFile::link(file, link));
    // A missing file has no canonical path, so here the cleaned text decides:
    // other/../sub/none.cube becomes sub/none.cube.
    const QString absent = folder() + "/sub/none.cube";
    const QString absentViaParent = folder() + "/other/../sub/none.cube";

    // An empty path equals only another empty one. A relative path is taken from the current
    // folder, so the last pair matches without either file existing.
    const struct {
        QString a;
        QString b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"", file, false},
        {file, "", false},
        {file, file, true},
        {viaParent, file, true},
        {link, file, true},
        {absentViaParent, absent, true},
        {absent, file, false},
        {"relative/none.cube", QDir::currentPath() + "/relative/none.cube", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, OCIOProfile::pathsEqual(c.a, c.b))
            << c.a.toStdString() << " | " << c.b.toStdString();
    }
}

} // namespace
