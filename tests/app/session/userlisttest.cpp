#include "app/session/userlist.h"

#include <gtest/gtest.h>

namespace {

class Participants : public ::testing::Test {
protected:
    void SetUp() override { TheUserList()->ClearForTests(); }
    void TearDown() override { TheUserList()->ClearForTests(); }
};

TEST_F(Participants, ColourTextsOfSixOrThreeDigitsAndOthersBlack) {
    const struct {
        const char* text;
        int red, green, blue;
    } rows[] = {{"#00FF80", 0, 255, 128},
                {"#0f8", 0, 255, 136},
                {"00ff80", 0, 255, 128},
                {"#12345", 0, 0, 0},
                {"", 0, 0, 0}};
    UserList* users = TheUserList();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        users->ClearForTests();
        users->AddUser("1", "Ann", "#ffffff", "", false, false);
        users->UpdateUser("1", "Ann", row.text, "", false);
        const UserListEntry& entry = users->GetUser("1");
        EXPECT_EQ(row.red, entry.red);
        EXPECT_EQ(row.green, entry.green);
        EXPECT_EQ(row.blue, entry.blue);
    }
}

TEST_F(Participants, AddUpdateRemoveAndTheCounts) {
    UserList* users = TheUserList();
    EXPECT_EQ(0, users->GetNumberActiveUsers());
    EXPECT_EQ(0, users->NumberUsersWithSyncEnabled());
    EXPECT_TRUE(users->GetActiveUsers().empty());

    users->AddUser("1", "Ann", "#ff0000", "Located media", true, false);
    users->AddUser("1", "Other", "#00ff00", "", false, true);
    users->AddUser("2", "Bob", "#0000ff", "", false, true);
    users->AddUser("3", "Cy", "#0000ff", "", true, false);
    EXPECT_EQ("Ann", users->GetUser("1").name) << "a listed id keeps its entry";
    EXPECT_EQ(255, users->GetUser("1").red);
    EXPECT_EQ(2, users->GetNumberActiveUsers()) << "inactive entries count nowhere";
    EXPECT_EQ(2, users->NumberUsersWithSyncEnabled());
    ASSERT_EQ(2U, users->GetActiveUsers().size());
    EXPECT_EQ("3", users->GetActiveUsers()[1].userId);

    users->UpdateUser("2", "Bobby", "#010203", "Downloading media", true);
    EXPECT_EQ("Bobby", users->GetUser("2").name);
    EXPECT_TRUE(users->GetUser("2").inactive) << "the update keeps the inactive flag";
    users->UpdateUser("9", "Nobody", "#010203", "", true);
    users->RemoveUser("9");
    EXPECT_TRUE(users->UserExists("1"));
    users->RemoveUser("1");
    EXPECT_FALSE(users->UserExists("1"));
    EXPECT_TRUE(users->UserExists("3"));

    // An unknown id reads the one shared empty entry.
    const UserListEntry& none = users->GetUser("404");
    EXPECT_EQ(&none, &users->GetUser("405"));
    EXPECT_TRUE(none.name.empty());
    EXPECT_FALSE(none.inactive);
    EXPECT_EQ(0, none.red + none.green + none.blue);
}

} // namespace
