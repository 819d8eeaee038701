// The sync session hears the asset id of the items whose files lie on a gateway storage, so
// that each peer reads them from its own mount point.

#include "tests/app/session/vexasentrecorder.h"

#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"

#include <gtest/gtest.h>

// Puts four items on gateway, cloud and unknown storages, creates a session and reads back what
// was sent to it. The storages, the items and the recorder must stand before SessionCreated(), as
// the messages go out during that call.
TEST(MireloGatewayItems, ACreatedSessionHearsTheAssetIdOfGatewayItemsOnly) {
    ResetMireloForTests();
    Mirelo* mirelo = MireloInstance();
    mirelo->storages = {{"", "NSG", "Gateway", "FILE", "/nsg", "FILES", ""},
                        {"", "CLOUD", "Cloud", "GCS", "", "FILES", ""}};
    GetApplicationState()->mireloBaseUrl = "https://svc.example";
    PlaylistController* playlist = GetPlaylistController();
    auto add = [&](const char* path, const char* asset, const char* storage) {
        Movie* movie = playlist->NewMovie(path);
        movie->mireloAssetId = asset;
        movie->mireloStorageId = storage;
        return movie->id;
    };
    // A1 alone has both an asset id and a gateway storage: A2 lies on a cloud storage, A3 on one
    // missing from the list, and the fourth item has no asset id.
    add("/m/a.mov", "A1", "NSG");
    add("/m/b.mov", "A2", "CLOUD");
    add("/m/c.mov", "A3", "UNKNOWN");
    add("/m/d.mov", "", "NSG");
    EXPECT_TRUE(mirelo->isGatewayStorage("NSG"));
    EXPECT_FALSE(mirelo->isGatewayStorage("CLOUD"));
    EXPECT_FALSE(mirelo->isGatewayStorage(""));

    VexaSentRecorder sent;
    GetVexaController()->SessionCreated("ab12");
    std::vector<std::vector<std::string>> localIds;
    for (std::size_t i = 0; i < sent.texts.size(); ++i) {
        if ("MireloLocalAssetId" == sent.message(i).command) {
            localIds.push_back(sent.message(i).args);
        }
    }
    // Other commands may be sent as well, so just this one is counted; its arguments are the base
    // URL, then the asset id.
    ASSERT_EQ(1U, localIds.size());
    EXPECT_EQ((std::vector<std::string>{"https://svc.example", "A1"}), localIds[0]);
    ResetMireloForTests();
}
