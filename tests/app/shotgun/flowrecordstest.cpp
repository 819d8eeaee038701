// The Flow records are plain values: copies are deep, attachments are numbered once.

#include "app/shotgun/shotgunpreviewnote.h"
#include "app/shotgun/shotgunsequence.h"

#include <gtest/gtest.h>

TEST(FlowRecords, ACopiedVersionWithNotesIsIndependentAndAttachmentsKeepTheirSerial) {
    ShotGunAttachment first;
    ShotGunAttachment second;
    // Default-made attachments take consecutive serials. The check compares the two with each
    // other, not with a fixed number, so it holds however many attachments the process has made
    // before.
    EXPECT_EQ(first.serial + 1, second.serial);
    EXPECT_EQ(-1, first.frame);
    EXPECT_FALSE(first.uploadPending);

    ShotgunVersion version;
    ShotgunNote note;
    note.content = "fix the edge";
    // The attachments are copied several times from here: into the list, the note, the version and
    // then its copy. The serial must survive all of these steps.
    note.attachments = {first, second};
    version.notes = {note};
    ShotgunVersion copy = version;
    EXPECT_EQ(second.serial, copy.notes[0].attachments[1].serial) << "a copy keeps its serial";
    copy.notes[0].attachments[0].url = "changed";
    copy.notes[0].attachments.pop_back();
    copy.notes[0].content = "other";
    EXPECT_EQ(2u, version.notes[0].attachments.size());
    EXPECT_EQ("", version.notes[0].attachments[0].url.toStdString());
    EXPECT_EQ("fix the edge", version.notes[0].content.toStdString());
    EXPECT_EQ(-1, version.id);
    EXPECT_FALSE(version.linkedEntity.isSet);
}

TEST(FlowRecords, ASequenceHasAllCurrentVersionsOnlyWhenEveryShotHasOne) {
    ShotgunSequence sequence;
    EXPECT_EQ(-1, sequence.firstFrame);
    EXPECT_TRUE(sequence.HaveAllCurrentVersions()) << "no shots";
    ShotgunShot shot;
    shot.id = 4;
    shot.currentVersionId = 30;
    // The second shot is default-made and has no current version, so one of two is missing and the
    // answer is false until it gets 31.
    sequence.shots = {shot, ShotgunShot()};
    EXPECT_FALSE(sequence.HaveAllCurrentVersions());
    sequence.shots[1].currentVersionId = 31;
    EXPECT_TRUE(sequence.HaveAllCurrentVersions());
}
