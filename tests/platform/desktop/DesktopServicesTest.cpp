/*
 * Tests two desktop services against the real system: a local socket by which one start of the
 * program asks a running one to reopen, and the delivery of termination signals through the event
 * loop. The channel tests steer the socket's place through environment variables, which must be
 * set before the path is asked for. They then check file modes, the fallback folder and what
 * happens to a file already in the way. Both services need a running Qt event loop, so callbacks
 * are awaited by pumping events.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>

#include "main/TestApplication.h"
#include "platform/desktop/ReopenChannel.h"
#include "platform/desktop/TerminationSignals.h"

namespace quill {
namespace {

// Pumps Qt events on the calling thread until the condition holds or the time is up, so queued
// calls and socket notifications can run meanwhile.
bool spinUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met by the very last pass still counts.
    return done();
}

TEST(ReopenChannelTest, ARequestReachesTheListenerThroughAPrivateSocket) {
    testing::testApplication();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The socket path follows this variable, so it has to be set before the first channel call.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    EXPECT_FALSE(ReopenChannel::sendRequest(200));  // nobody listens yet

    ReopenChannel channel;
    int requests = 0;
    ASSERT_TRUE(channel.listen([&] { ++requests; }));
    EXPECT_TRUE(ReopenChannel::socketPath().startsWith(runtime.path()));
    struct stat st {};
    ASSERT_EQ(::stat(ReopenChannel::socketPath().toUtf8().constData(), &st), 0);
    // Only the owner may read or write the socket, which keeps other users from connecting.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The sender blocks, so let it run while this thread serves the channel.
    bool sent = false;
    QMetaObject::invokeMethod(
        qApp, [&] { sent = ReopenChannel::sendRequest(2000); }, Qt::QueuedConnection);
    EXPECT_TRUE(spinUntil([&] { return requests == 1; }));
    // The count is looked at only between event passes, so the queued call has returned and set
    // this by the time the wait ends.
    EXPECT_TRUE(sent);
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(ReopenChannelTest, ALeftoverSocketIsReplaced) {
    testing::testApplication();
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // A socket file whose server is gone, as after a crash.
    const QByteArray path = ReopenChannel::socketPath().toUtf8();
    // Binding creates the socket file and closing the descriptor does not remove it, which leaves
    // a file that nobody serves.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the buffer is copied into a zeroed structure, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromUtf8(path)));

    ReopenChannel channel;
    int requests = 0;
    // Binding to an existing path fails with "address in use", so listening can succeed only once
    // the dead file is out of the way.
    EXPECT_TRUE(channel.listen([&] { ++requests; }));
    QMetaObject::invokeMethod(
        qApp, [] { ReopenChannel::sendRequest(2000); }, Qt::QueuedConnection);
    EXPECT_TRUE(spinUntil([&] { return requests == 1; }));
    qunsetenv("XDG_RUNTIME_DIR");
}

// Points XDG_RUNTIME_DIR and TMPDIR at folders of the test, and back when done.
struct ChannelFolders {
    QTemporaryDir runtime, temp;
    // The folders are members and so exist before this body runs; they are removed only after the
    // destructor body has unset the variables.
    ChannelFolders() {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("TMPDIR", temp.path().toUtf8());
    }
    ~ChannelFolders() {
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("TMPDIR");
    }
    // Has to match the name the channel builds for itself: with user id 1000 it ends in
    // "/quillmere-1000".
    QString ownFolder() const { return temp.path() + QStringLiteral("/quillmere-%1").arg(::geteuid()); }
};

// Looks at the path itself and does not follow a symbolic link. The mask keeps the sticky and
// set-id bits too, and a path that cannot be read gives 0, which no expected mode equals.
std::uint32_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ReopenChannelTest, ARuntimeFolderOthersCanWriteToIsNotUsed) {
    testing::testApplication();
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
    };
    // The sticky bit in 01777 does not rescue a folder: write access for others is enough to
    // reject it, and so is write access for the group.
    const Case cases[] = {
        {"world-writable", [](const QString& d) { ::chmod(QFile::encodeName(d).constData(), 01777); }},
        {"group-writable", [](const QString& d) { ::chmod(QFile::encodeName(d).constData(), 0770); }},
        {"another user's",
         [](const QString& d) {
             // Giving a folder away needs root; without it the loop below skips the case.
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(QFile::encodeName(d).constData(), 54321, 54321), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's" && ::geteuid() != 0) continue;  // needs chown
        // Made anew for each case, so a spoiled folder or a leftover socket cannot affect the next
        // one.
        ChannelFolders folders;
        c.spoil(folders.runtime.path());
        const QString path = ReopenChannel::socketPath();
        EXPECT_EQ(path, folders.ownFolder() + QStringLiteral("/quillmere-reopen"));
        // Nothing in the test creates this folder: asking for the path did, with access for its
        // owner alone.
        EXPECT_EQ(modeOf(folders.ownFolder()), 0700u);

        ReopenChannel channel;
        ASSERT_TRUE(channel.listen([] {}));
        EXPECT_TRUE(QFile::exists(path));
    }
}

// Both candidate folders are open to everybody here. The modes are set by chmod because the umask
// cuts the one given to mkdir.
TEST(ReopenChannelTest, AnUntrustworthyFolderOfOurNameMeansNoChannel) {
    testing::testApplication();
    ChannelFolders folders;
    ::chmod(QFile::encodeName(folders.runtime.path()).constData(), 0777);
    // Someone made our folder first, open to everybody.
    ASSERT_EQ(::mkdir(QFile::encodeName(folders.ownFolder()).constData(), 0777), 0);
    ::chmod(QFile::encodeName(folders.ownFolder()).constData(), 0777);
    // With no acceptable folder the path is empty, and listening and sending both report failure
    // instead of using a shared place.
    EXPECT_EQ(ReopenChannel::socketPath(), QString());
    ReopenChannel channel;
    EXPECT_FALSE(channel.listen([] {}));
    EXPECT_FALSE(ReopenChannel::sendRequest(200));
}

TEST(ReopenChannelTest, AFileThatIsNotOurSocketIsNeverRemoved) {
    testing::testApplication();
    ChannelFolders folders;
    const QString path = ReopenChannel::socketPath();
    {
        // The inner block closes the file, so its text is written out before the channel meets it.
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
    }
    ReopenChannel channel;
    // Unlike the dead socket above, a regular file in the way makes listening fail, and its
    // content must survive.
    EXPECT_FALSE(channel.listen([] {}));
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "someone else's");
}

TEST(TerminationSignalsTest, ASignalArrivesOnTheMainThread) {
    testing::testApplication();
    std::vector<int> got;
    {
        TerminationSignals termination([&](int s) { got.push_back(s); });
        ASSERT_TRUE(termination.isInstalled());
        ::raise(SIGHUP);
        // The callback may come only after raise has returned, so it is awaited in the event loop.
        EXPECT_TRUE(spinUntil([&] { return !got.empty(); }));
        // One signal gives exactly one call.
        EXPECT_EQ(got, (std::vector<int>{SIGHUP}));
    }
    // Once it is gone the default dispositions are back.
    struct sigaction current {};
    ::sigaction(SIGTERM, nullptr, &current);
    // Passing no new action made sigaction a mere query. SIGTERM was not raised here, so this
    // shows that its handler is reset as well.
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace quill
