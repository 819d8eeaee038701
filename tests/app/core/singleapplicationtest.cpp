/*
 * Checks how the single-instance code guards its socket: which user is at the other end, what
 * state the private folder must be in, and what a primary instance leaves there. The peer check is
 * tried on a socket pair and, when run as root, against a forked child that has switched to
 * another user. The folder checks use real directories, links and permission bits in a temporary
 * folder.
 */
#include "app/core/singleapplication.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using mirelo::test::TempDir;

namespace {

QString qSingle(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

} // namespace

TEST(SingleApplication, PeerCredentialsAreChecked) {
    int pair[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    EXPECT_TRUE(SingleApplication::peerHasUid(pair[0], ::geteuid()));
    EXPECT_FALSE(SingleApplication::peerHasUid(pair[0], ::geteuid() + 1));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(SingleApplication::peerHasUid(-1, ::geteuid()));

    // Without root the test ends here and is reported as skipped, although the expectations above
    // have already run.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a process of another user needs root to start";
    }
    // A process of another user connects to a socket it can reach (an abstract one, which
    // no folder permission guards).
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The process id keeps test runs going on at the same time from binding the same abstract
    // name.
    const std::string name = "mirelo-peer-test-" + std::to_string(::getpid());
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // An abstract name starts with a zero byte and has no terminator, so the length must cover
    // exactly that byte and the name; trailing zeros would count as part of the name.
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    ASSERT_EQ(0, ::bind(server, reinterpret_cast<sockaddr*>(&address), length));
    // Listening before the fork means the child's connect cannot come too early.
    ASSERT_EQ(0, ::listen(server, 1));
    const pid_t pid = ::fork();
    if (0 == pid) {
        // The user is changed before connecting, since the kernel records the peer's credentials
        // at connect time. Exit codes 2 and 3 tell a failed setuid from a failed connect.
        if (::setuid(65534) != 0) {
            ::_exit(2);
        }
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const int r = ::connect(client, reinterpret_cast<sockaddr*>(&address), length);
        ::sleep(1);
        ::_exit(0 == r ? 0 : 3);
    }
    // The server socket does not block, so poll waits for the connection, for 5 seconds at most in
    // case the child failed.
    pollfd wait = {server, POLLIN, 0};
    ASSERT_EQ(1, ::poll(&wait, 1, 5000));
    const int accepted = ::accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(SingleApplication::peerHasUid(accepted, ::geteuid()));
    EXPECT_TRUE(SingleApplication::peerHasUid(accepted, 65534));
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    ::close(accepted);
    ::close(server);
}

TEST(SingleApplication, RefusesAFolderOthersCanUse) {
    TempDir dir;
    std::filesystem::create_directories(dir / "target");
    std::filesystem::create_symlink(dir / "target", dir / "link");
    // A link is refused even though it leads to a proper directory.
    EXPECT_FALSE(SingleApplication::preparePrivateFolder(qSingle(dir / "link")));
    EXPECT_TRUE(SingleApplication::preparePrivateFolder(qSingle(dir / "fresh")));
    std::filesystem::create_directories(dir / "open");
    ::chmod((dir / "open").c_str(), 0777);
    // A folder open to everyone is accepted, but only by narrowing it from 0777 to 0700, as the
    // stat below confirms.
    EXPECT_TRUE(SingleApplication::preparePrivateFolder(qSingle(dir / "open")));
    struct stat st = {};
    ::stat((dir / "open").c_str(), &st);
    EXPECT_EQ(0700u, st.st_mode & 0777);
}

// The primary's socket, bound in its private folder, is its user's alone, and nothing else is
// left in the folder.
TEST(SingleApplication, TheSocketInThePrivateFolderIsItsUsersAlone) {
    TempDir dir;
    SingleApplication primary({"primary"}, 1000, qSingle(dir / "instance"));
    ASSERT_TRUE(primary.isPrimary());
    struct stat st = {};
    // lstat looks at the entry itself, so a link to a socket would not pass.
    ASSERT_EQ(0, ::lstat(primary.serverPath().toLocal8Bit().constData(), &st));
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(0u, st.st_mode & 077);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "instance")) {
        entries.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order, so the names are sorted before comparing.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ((std::vector<std::string>{"instance.lock", "instance.socket"}), entries);
}
