/*
 * Tests the lock file that keeps a second copy of the program from running, in a new temporary
 * folder for each test. An acquire has three outcomes, and the tests keep them apart: a value that
 * holds the lock for as long as it lives, an empty result when another holder has it, and a
 * std::system_error when the path cannot be used as a lock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "main/SingleInstance.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() {
        char pattern[] = "/tmp/quill-lock-XXXXXX";
        // mkdtemp writes the final name into pattern, which is why it is a writable array.
        dir = ::mkdtemp(pattern);
    }
    ~SingleInstanceTest() override {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Zero means that acquire did not throw, which includes an empty result; a lock it did get
    // ends at once, as the value is discarded.
    int errorOf(const fs::path& path) {
        try {
            (void)SingleInstance::acquire(path);
        } catch (const std::system_error& e) {
            return e.code().value();
        }
        return 0;
    }
    fs::path dir;
};

TEST_F(SingleInstanceTest, OneHolderAtATimeAndTheLockEndsWithIt) {
    const fs::path lock = dir / "instance.lock";
    auto first = SingleInstance::acquire(lock);
    ASSERT_TRUE(first.has_value());
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A started program that inherited the descriptor would keep the flock alive after its holder
    // is gone.
    EXPECT_EQ(::fcntl(first->descriptor(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    // flock excludes another open file description, also within this process.
    EXPECT_FALSE(SingleInstance::acquire(lock).has_value());

    SingleInstance moved = std::move(*first);
    // first still contains the moved-from object; destroying that must not release the lock now
    // held by moved.
    first.reset();
    EXPECT_FALSE(SingleInstance::acquire(lock).has_value());  // the move kept the lock
    { SingleInstance gone = std::move(moved); }
    EXPECT_TRUE(SingleInstance::acquire(lock).has_value());  // an old file without a holder is fine
}

TEST_F(SingleInstanceTest, AnythingButTheUsersRegularFileIsRefused) {
    const fs::path target = dir / "target";
    fs::create_symlink(target, dir / "link.lock");
    EXPECT_EQ(errorOf(dir / "link.lock"), ELOOP);
    // The link dangles, so the target would appear if acquire had followed the link and created
    // the file.
    EXPECT_FALSE(fs::exists(target));

    fs::create_directory(dir / "folder.lock");
    EXPECT_NE(errorOf(dir / "folder.lock"), 0);

    ASSERT_EQ(::mkfifo((dir / "fifo.lock").c_str(), 0600), 0);
    EXPECT_EQ(errorOf(dir / "fifo.lock"), EINVAL);

    EXPECT_EQ(errorOf(dir / "missing" / "instance.lock"), ENOENT);

    if (::geteuid() == 0) {
        // Root may hand the file to another user; that file is not ours to lock.
        const fs::path foreign = dir / "foreign.lock";
        std::ofstream(foreign).put('x');
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_EQ(errorOf(foreign), EPERM);
    }
}

TEST_F(SingleInstanceTest, TheDefaultPlaceFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string restore = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    EXPECT_EQ(SingleInstance::defaultLockPath(), dir / "Tarnwick" / "instance.lock");
    {
        auto held = SingleInstance::acquire();
        ASSERT_TRUE(held.has_value());
        EXPECT_TRUE(fs::is_regular_file(dir / "Tarnwick" / "instance.lock"));
    }
    // A folder that cannot be made (a file stands in its way) is an error, not another copy.
    fs::remove_all(dir / "Tarnwick");
    std::ofstream(dir / "Tarnwick").put('x');
    EXPECT_THROW((void)SingleInstance::acquire(), std::system_error);

    ::setenv("XDG_DATA_HOME", "relative/path", 1);
    // A relative value must not be used as it stands: the path still has to come out absolute.
    EXPECT_EQ(SingleInstance::defaultLockPath().filename(), "instance.lock");
    EXPECT_TRUE(SingleInstance::defaultLockPath().is_absolute());
    if (saved) {
        ::setenv("XDG_DATA_HOME", restore.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace quill
