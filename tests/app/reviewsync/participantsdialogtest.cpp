/*
 * Fills the participant map directly and checks the rows that the dialog's table shows after each
 * explicit refresh.
 */
#include "reviewsynctestsupport.h"

#include "app/dialogs/buddylistdialog.h"

#include <QTableWidget>

using ReviewParticipantsDialog = ReviewSyncTest;

TEST_F(ReviewParticipantsDialog, TheTableListsThePresentParticipantsByNameAndMode) {
    review->users["c1"] = {"Anna", "u-anna", "SYNC"};
    review->users["c2"] = {"bob@example.com", "guest_bob@example.com", "ONLINE"};
    // An empty mode marks a participant who is no longer present, so three users give two rows.
    review->users["c3"] = {"Gone", "u-gone", ""};
    BuddyListDialog dialog;
    dialog.updateUINow();
    ASSERT_EQ(2, dialog.table->rowCount());
    EXPECT_EQ("Anna", dialog.table->item(0, 0)->text());
    EXPECT_EQ("SYNC", dialog.table->item(0, 1)->text());
    EXPECT_EQ("bob@example.com", dialog.table->item(1, 0)->text());

    review->users.erase("c1");
    dialog.updateUINow();
    EXPECT_EQ(1, dialog.table->rowCount());
}
