/*
 * Tests what the side panel does to the playlist: the media menu, deleting, groups, renaming,
 * opening folders and uploading. The usual path is to create items, fill the table, select rows
 * and call the panel's method, in that order, since a selection needs rows to exist. Results are
 * read from the playlist and media controllers, from the recorded questions and notices, or from
 * the session messages sent meanwhile. Modal text entries are answered by a timer that must be set
 * up before the call that opens them.
 */
#include "tests/app/sidepanel/sidebartestsupport.h"

#include "app/core/servicehooks.h"
#include "app/dialogs/textentrydialog.h"
#include "app/dialogs/translationstrings.h"
#include "app/playlist/group.h"
#include "app/session/vexacontroller.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

//! Every text value in a session message, at any depth.
static void collectTexts(const QJsonValue& value, QStringList& out) {
    // Only text values are gathered. Numbers, booleans, nulls and the keys of objects are passed
    // over, so an id is found only if the message carries it as a string.
    if (value.isString()) {
        out << value.toString();
    } else if (value.isArray()) {
        for (const QJsonValue& each : value.toArray()) {
            collectTexts(each, out);
        }
    } else if (value.isObject()) {
        for (const QJsonValue& each : value.toObject()) {
            collectTexts(each, out);
        }
    }
}

// Fixture with the playlist page in front. Its helpers change global hooks and observers, which
// TearDown puts back.
class SidebarPlaylist : public SidebarTest {
protected:
    void SetUp() override {
        SidebarTest::SetUp();
        panel->SetSidebarView(1);
    }
    void TearDown() override {
        // The observer is registered under this fixture's address, so it has to be gone before the
        // fixture is destroyed. The message box hook is cleared for tests that became a guest and
        // did not restore it.
        VexaController::RemoveSentTextObserverForTests(this);
        GetServiceHooks().messageBoxWithCheckBox = nullptr;
        SidebarTest::TearDown();
    }

    static void becomeGuestWithoutControl() {
        // All three answers are needed for a guest without control: in a session, not its host,
        // and guest control switched off. The message box hook replies false at once, so no test
        // waits for a user.
        GetApplicationState()->SetGuestCanControl(false);
        GetApplicationHooks().inSession = [] { return true; };
        GetApplicationHooks().isSessionHost = [] { return false; };
        GetServiceHooks().messageBoxWithCheckBox = [](const QString&, const QString&,
                                                      const QString&, bool) { return false; };
    }

    //! The session commands sent while `run` runs, each with the texts it carries.
    std::vector<QStringList> sessionCommands(const std::function<void()>& run) {
        std::vector<QStringList> commands;
        // The observer holds a reference to a local vector and must therefore be removed before
        // this method returns. A text that is not a JSON object still adds an entry, an empty
        // list, so the number of entries equals the number of messages.
        VexaController::AddSentTextObserverForTests(this, [&commands](const std::string& text) {
            QStringList texts;
            collectTexts(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object(), texts);
            commands.push_back(texts);
        });
        // The session counts as joined only while run is working, so setup done before and checks
        // made after do not act as if in one.
        GetVexa()->inSession = true;
        run();
        GetVexa()->inSession = false;
        VexaController::RemoveSentTextObserverForTests(this);
        return commands;
    }

    //! Which of `ids` the sent commands of that name carry, in the order sent.
    static QStringList idsOf(const std::vector<QStringList>& commands, const QString& name,
                             const QStringList& ids) {
        QStringList named;
        for (const QStringList& texts : commands) {
            // The name must equal one whole text of the message. If a message carries several of
            // the ids, all are added, repeats included, so a command sent twice shows up twice.
            if (texts.contains(name)) {
                for (const QString& text : texts) {
                    if (ids.contains(text)) {
                        named << text;
                    }
                }
            }
        }
        return named;
    }

    //! Answers the next modal text entry with `text` (OK) or cancels it.
    static void answerTextEntry(const QString& text, bool ok) {
        // The dialog blocks its caller, so this has to be called first: the timer then fires
        // inside the dialog's own event loop. The text is captured by value because this method
        // has returned long before that.
        QTimer::singleShot(0, [text, ok] {
            // If no text entry is open by then, nothing is answered and the timer does no harm to
            // other dialogs.
            auto* dialog = qobject_cast<TextEntryDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            dialog->findChild<QLineEdit*>()->setText(text);
            if (ok) {
                // Emits the button box's signal, so OK takes the dialog's normal way of accepting,
                // with its own checks, instead of being closed from outside.
                QMetaObject::invokeMethod(dialog->findChild<QDialogButtonBox*>(), "accepted");
            } else {
                dialog->reject();
            }
        });
    }
};

TEST_F(SidebarPlaylist, TheMenuEnablesEachEntryBySelectionRightsAndGroup) {
    for (const char* path : {"/media/a.mov", "/media/b.mov", "/media/c.mov"}) {
        item(path)->type = 1; // a movie, which may go into a sequence
    }
    // One state of the panel and the nine menu entries expected for it, in menu order.
    struct Case {
        int rows;
        bool mayEdit;
        bool group;
        // Add, Upload, Clear, Rename, Open, Delete, Create, Edit and Export Sequence as 0/1
        const char* enabled;
    };
    // Read "111001100" for two rows as: Add, Upload, Clear, Delete and Create are on, while Rename
    // and Open, which need exactly one row, are off. A guest without control keeps only Clear. An
    // active group changes no flag, only the wording of the delete entry.
    const Case cases[] = {
        {0, true, false, "111000000"},  {1, true, false, "111111000"},
        {2, true, false, "111001100"},  {0, false, false, "001000000"},
        {1, false, false, "001000000"}, {2, false, false, "001000000"},
        {0, true, true, "111000000"},   {1, true, true, "111111000"},
        {2, true, true, "111001100"},   {1, false, true, "001000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 rows, may edit %2, group %3")
                         .arg(c.rows)
                         .arg(c.mayEdit)
                         .arg(c.group)
                         .toStdString());
        // Takes back the rights a previous case removed. Guest control stays off from then on, so
        // it is the cleared session hook that lets the user edit again. The group of the previous
        // case is removed as well.
        GetApplicationHooks().inSession = nullptr;
        GetPlaylistController()->RemoveGroup("Shots");
        QString all; // "All Files"
        GetPlaylistController()->SetActiveGroup(all);
        if (c.group) {
            GetPlaylistController()->AddGroup("Shots");
            QString shots = "Shots";
            // Every item joins the group, so the table has the same three rows to select with the
            // group active as without it.
            for (unsigned int id : GetPlaylistController()->GetPlaylistOrder()) {
                GetPlaylistController()->AddMovieToGroup(shots, id);
            }
            GetPlaylistController()->SetActiveGroup(shots);
        }
        fillTable();
        std::vector<int> rows;
        for (int i = 0; i < c.rows; ++i) {
            rows.push_back(i);
        }
        selectRows(rows);
        if (!c.mayEdit) {
            becomeGuestWithoutControl();
        }
        QMenu menu;
        panel->SetupManageMediaMenu(&menu);
        const QList<QAction*> actions = menu.actions();
        // The checks below use fixed positions, so a different number of entries must stop the
        // test here.
        ASSERT_EQ(actions.size(), 9);
        QString enabled;
        for (QAction* action : actions) {
            enabled += action->isEnabled() ? '1' : '0';
        }
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(actions[5]->text(), c.group ? "Delete Media From Group" : "Delete Media");
        EXPECT_EQ(actions[0]->text(), "Add Local File");
        EXPECT_EQ(actions[1]->text(), "Upload selected files to Mirelo");
        EXPECT_EQ(actions[6]->text(), "Create Sequence");
        EXPECT_EQ(actions[7]->text(), "Edit Sequence");
        EXPECT_EQ(actions[8]->text(), "Export Sequence");
    }

    // A sequence item alone can be edited and exported; it is no member of a new one.
    GetApplicationHooks().inSession = nullptr;
    QString all;
    GetPlaylistController()->SetActiveGroup(all);
    const std::vector<unsigned int> order = GetPlaylistController()->GetPlaylistOrder();
    // The third item becomes a sequence of the first two, which leaves rows 0 and 1 as movies and
    // row 2 as the sequence.
    GetPlaylistController()->GetMovie(order[2])->sequenceMembers = {order[0], order[1]};
    fillTable();
    const auto enabledOf = [this](const std::vector<int>& rows) {
        selectRows(rows);
        QMenu menu;
        panel->SetupManageMediaMenu(&menu);
        QString enabled;
        for (QAction* action : menu.actions()) {
            enabled += action->isEnabled() ? '1' : '0';
        }
        // The last three flags are Create, Edit and Export Sequence.
        return enabled.right(3);
    };
    // The sequence alone gives "011". With one movie beside it nothing is possible. With both
    // movies there are two possible members, so Create is on, while Edit and Export need the
    // sequence to be the only selected row.
    EXPECT_EQ("011", enabledOf({2}));
    EXPECT_EQ("000", enabledOf({1, 2})) << "one movie and a sequence make no sequence";
    EXPECT_EQ("100", enabledOf({0, 1, 2}));
}

TEST_F(SidebarPlaylist, DeletingRemovesTheCurrentItemLastAndMakesTheFirstLeftCurrent) {
    Movie* a = item("/media/a.mov");
    Movie* b = item("/media/b.mov");
    Movie* c = item("/media/c.mov");
    Movie* d = item("/media/d.mov");
    makeCurrent(b);
    fillTable();
    // Rows 1 and 2 form one selected range, row 0 a second: b, c, a in selection order.
    selectRows({1, 2, 0});
    // The ids are turned into text before anything is deleted, both because the messages are
    // searched as text and because the movies may not be read afterwards.
    const QStringList ids = {QString::number(a->id), QString::number(b->id), QString::number(c->id),
                             QString::number(d->id)};
    const std::vector<QStringList> sent = sessionCommands([this] { panel->DeleteMedia(); });
    // Selection order is b, c, a and b is current, so b moves to the end: c, a, b. Only then is d,
    // the one item left, made current.
    EXPECT_EQ(idsOf(sent, "SvrRemoveSyncObjectById", ids), (QStringList{ids[2], ids[0], ids[1]}))
        << "the current item goes last";
    EXPECT_EQ(idsOf(sent, "SvrSetActiveSyncObjectById", ids), QStringList{ids[3]})
        << "the first item left becomes current";
    EXPECT_EQ(GetPlaylistController()->GetPlaylistOrder().size(), 1U);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SidebarPlaylist, DeletingTheLastItemUnloadsTheViewer) {
    Movie* only = item("/media/only.mov");
    makeCurrent(only);
    fillTable();
    selectRows({0});
    panel->DeleteMedia();
    EXPECT_TRUE(GetPlaylistController()->GetPlaylistOrder().empty());
    // No item is left to take over as current, so the controller must end with this id instead of
    // the deleted one's.
    EXPECT_EQ(GetMediaController()->currentMovieId, 0xFFFFFFFFU);
}

TEST_F(SidebarPlaylist, MembersOfTheLoadedSequenceStayWhenTheSequenceIsNotDeleted) {
    Movie* member = item("/media/member.mov");
    Movie* other = item("/media/other.mov");
    Movie* sequence = item("/media/cut.seq");
    sequence->sequenceMembers = {member->id};
    makeCurrent(sequence);
    fillTable();
    // Selects the member and the unrelated item but not the sequence in row 2. The member is in
    // use by the loaded sequence and stays; the other goes, and a single notice explains the rest.
    selectRows({0, 1});
    // Copied first, because the movie is removed by the call below.
    const unsigned int otherId = other->id;
    panel->DeleteMedia();
    EXPECT_TRUE(GetPlaylistController()->MovieIndexIsValid(member->id));
    EXPECT_FALSE(GetPlaylistController()->MovieIndexIsValid(otherId));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Unable To Delete Files / Some files could not be removed from the "
                        "playlist, as they are currently active in a sequence file.");
}

TEST_F(SidebarPlaylist, WithAGroupActiveDeletingTakesItemsOutOfTheGroupOnly) {
    Movie* a = item("/media/a.mov");
    QString shots = "Shots";
    GetPlaylistController()->AddGroup(shots);
    GetPlaylistController()->AddMovieToGroup(shots, a->id);
    GetPlaylistController()->SetActiveGroup(shots);
    fillTable();
    selectRows({0});
    panel->DeleteMedia();
    // The item remains in the playlist and only its membership ends, so the group is empty while
    // the id is still valid.
    EXPECT_TRUE(GetPlaylistController()->MovieIndexIsValid(a->id));
    EXPECT_TRUE(GetPlaylistController()->GetPlayListForGroup(shots, true).empty());
}

TEST_F(SidebarPlaylist, AGroupNameMayNotStartWithASpaceNorBeAllFiles) {
    auto groupNames = [] {
        QStringList names;
        for (const Group& group : *GetPlaylistController()->GetGroups()) {
            names << group.name;
        }
        return names;
    };
    const QStringList before = groupNames();
    // A leading space, the reserved name and an empty entry are each confirmed with OK, so it is
    // the panel that refuses them, not a cancelled dialog.
    for (const QString& refused : {QString(" x"), QString("All Files"), QString()}) {
        answerTextEntry(refused, true);
        panel->AddGroup();
        EXPECT_EQ(groupNames(), before) << refused.toStdString();
    }
    answerTextEntry("cancelled", false);
    panel->AddGroup();
    EXPECT_EQ(groupNames(), before);
    // Only a space at the start is refused. One at the end is accepted and kept, not trimmed.
    answerTextEntry("x ", true);
    panel->AddGroup();
    EXPECT_EQ(groupNames(), before + QStringList{"x "});
    EXPECT_TRUE(shown.isEmpty()) << "refusals show nothing";
    // The group box must offer exactly the groups the controller knows after the refusals and the
    // one addition.
    EXPECT_EQ(form()->comboBoxGroups->count(), groupNames().size());
}

TEST_F(SidebarPlaylist, RenameTakesTheTypedName) {
    Movie* a = item("/media/a.mov");
    fillTable();
    selectRows({0});
    answerTextEntry("Final cut", true);
    panel->Rename();
    EXPECT_EQ(a->name, "Final cut");
    // A cancelled dialog must leave the name alone even though text was typed into it.
    answerTextEntry("Ignored", false);
    panel->Rename();
    EXPECT_EQ(a->name, "Final cut");
}

TEST_F(SidebarPlaylist, OpenFolderOpensTheFilesFolderOrTheFolderItself) {
    QTemporaryDir dir;
    const QString file = dir.filePath("clip.mov");
    // A real file and a real folder are created, so that the two paths can be told apart on disk.
    QFile(file).open(QIODevice::WriteOnly);
    const QString folder = dir.filePath("frames");
    QDir().mkpath(folder);
    item(file.toStdString())->filePath = file.toStdString();
    item(folder.toStdString())->filePath = folder.toStdString();
    fillTable();
    UrlRecorder recorder;
    // Catches every file address that would otherwise open in the desktop's file manager and
    // records it instead.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    selectRows({0});
    panel->OpenFolder();
    selectRows({1});
    panel->OpenFolder();
    // Two selected rows open nothing, which is why the recorder ends with two addresses after
    // three calls.
    selectRows({0, 1});
    panel->OpenFolder();
    // The handler is registered globally by pointer, so it is removed before the recorder goes out
    // of scope.
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(recorder.opened,
              (QList<QUrl>{QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(folder)}));
}

TEST_F(SidebarPlaylist, PublishingTellsWhyNothingCanBeUploaded) {
    Movie* a = item("/media/a.mov");
    // An item that already has an asset id cannot be uploaded again, which leads to the last of
    // the three messages.
    a->mireloAssetId = "already";
    fillTable();
    selectRows({0});
    Mirelo* mirelo = MireloInstance();

    // First state: inside a share but not logged in. The panel asks, and the answer no keeps the
    // share open, so the token has to be cleared by hand for the next state.
    mirelo->shareAuthToken = "share";
    answers = {false};
    panel->PublishFilesToMirelo();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Unable to upload files to Mirelo. / To upload files you must first be "
                        "logged into Mirelo. Do you want to leave this share and log into "
                        "Mirelo?");

    // Second state: neither share nor login. There is nothing to leave, so the user gets a notice
    // and no question.
    mirelo->shareAuthToken.clear();
    panel->PublishFilesToMirelo();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Unable to upload files to Mirelo. / To upload files to Mirelo you must "
                        "first be logged into Mirelo.");

    // Third state: logged in, so the login check passes and the selected files themselves become
    // the reason.
    mirelo->authToken = "token";
    panel->PublishFilesToMirelo();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "Add files to Mirelo / The selected files could not be added to Mirelo");
}
