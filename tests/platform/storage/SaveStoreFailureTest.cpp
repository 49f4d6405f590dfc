#include "platform/storage/TempFolder.h"

#include "platform/core/Debug.h"
#include "platform/storage/SaveStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Disk failures and crashes need a process of their own: one that may lose its rights, sit in its
// own mount namespace, or be killed halfway through a commit.

namespace bc {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempFolder;

// Runs `body` in a forked child; returns its exit code, or 128 + the signal that ended it.
int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 90;
        try {
            code = body();
        } catch (...) {
            code = 91;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#define CHILD_CHECK(cond, code)                                          \
    do {                                                                 \
        if (!(cond)) {                                                   \
            std::fprintf(stderr, "child: failed %s\n", #cond);           \
            return code;                                                 \
        }                                                                \
    } while (0)

bool CommitPair(float money, float gems) {
    SaveRoot root = SaveStore::Open("Player");
    root.SetFloat("Money", money);
    root.SetFloat("Gems", gems);
    return root.Commit();
}

// One commit that must fail: false, exactly one warning line, the previous save still there.
int ExpectFailedCommitKeepsOldSave() {
    std::vector<std::string> log;
    Debug::SetQuiet(true);
    Debug::SetCapture(&log);
    const bool committed = CommitPair(3.0f, 4.0f);
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);
    CHILD_CHECK(!committed, 10);
    CHILD_CHECK(log.size() == 1, 11);
    CHILD_CHECK(log[0].rfind("Warning: ", 0) == 0, 12);
    std::fprintf(stderr, "child logged: %s\n", log[0].c_str());
    const SaveRoot root = SaveStore::Open("Player");
    CHILD_CHECK(root.GetInt("Money") == 1 && root.GetInt("Gems") == 2, 13);
    return 0;
}

TEST(SaveStore, ReadOnlyFolderFailsWithOneLogLine) {
    TempFolder folder;
    const std::string saves = folder / "saves";
    SaveStore::SetStorageLocation(saves);
    ASSERT_TRUE(CommitPair(1.0f, 2.0f));
    // The save is private to its owner: as root, hand folder and save to the user the child becomes.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(saves.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((saves + "/Player.json").c_str(), 65534, 65534), 0);
    }
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(saves.c_str(), 0555);

    const int code = RunInChild([&] {
        // Root writes anywhere; become nobody so the folder's mode counts.
        if (::geteuid() == 0) {
            CHILD_CHECK(::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0, 20);
        }
        return ExpectFailedCommitKeepsOldSave();
    });
    EXPECT_EQ(code, 0);
    SaveStore::SetStorageLocation("");
}

// A tiny tmpfs in a private mount namespace gives a real ENOSPC. Where that needs rights the
// test does not have, a file size limit makes the write come up short instead, which takes the
// same path.
TEST(SaveStore, FullDiskKeepsThePreviousSave) {
    TempFolder folder;
    const std::string saves = folder / "saves";
    std::filesystem::create_directory(saves);

    const int code = RunInChild([&] {
        // Private first, so the small disk never shows up outside this process.
        const bool tmpfs = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           ::mount("tmpfs", saves.c_str(), "tmpfs", 0, "size=64k") == 0;
        SaveStore::SetStorageLocation(saves);
        CHILD_CHECK(CommitPair(1.0f, 2.0f), 30);
        if (tmpfs) {
            const int fd = ::open((saves + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            CHILD_CHECK(fd >= 0, 31);
            const std::string block(4096, 'f');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            CHILD_CHECK(errno == ENOSPC, 32);
            ::close(fd);
        } else {
            std::fprintf(stderr, "child: no private tmpfs; using a file size limit\n");
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16;
            CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &limit) == 0, 33);
        }
        const int result = ExpectFailedCommitKeepsOldSave();
        CHILD_CHECK(result == 0, result);
        // Nothing half-written stays behind.
        for (const auto& entry : std::filesystem::directory_iterator(saves))
            CHILD_CHECK(entry.path().filename().string().find(".tmp-") == std::string::npos, 34);
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// Money and gems are written as a pair (gems = -money); a kill at any moment must leave a save
// that parses and holds both halves of one pair.
bool HoldsACompletePair(const std::string& path, float& money) {
    const std::optional<SaveRoot::Values> values = SaveRoot::Parse(ReadFile(path));
    if (!values) return false;
    SaveRoot root("Player", "");
    for (const auto& [key, value] : *values) {
        if (const auto* d = std::get_if<double>(&value)) root.SetDouble(key, *d);
        if (const auto* i = std::get_if<int64_t>(&value)) root.SetDouble(key, static_cast<double>(*i));
    }
    if (!root.HasKey("Money") || !root.HasKey("Gems")) return false;
    money = root.GetFloat("Money");
    return root.GetFloat("Gems") == -money;
}

// BONECALL_SAVE_KILLS sets the number of kills (scripts/kill-save-soak runs 1000).
int KillCount() {
    const char* text = std::getenv("BONECALL_SAVE_KILLS");
    const int count = text ? std::atoi(text) : 0;
    return count > 0 ? count : 50;
}

TEST(SaveStore, KillingTheProcessWhileSavingLeavesACompleteSave) {
    TempFolder folder;
    SaveStore::SetStorageLocation(folder.Path());
    ASSERT_TRUE(CommitPair(0.0f, -0.0f));
    ASSERT_TRUE(CommitPair(0.0f, -0.0f));
    const std::string path = folder / "Player.json";

    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayMicros(0, 10000);
    float lastMoney = 0.0f;
    const int kills = KillCount();
    for (int kill = 0; kill < kills; ++kill) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Saves as the game does: open, set the pair, commit, as fast as it can.
            Debug::SetQuiet(true);
            for (float money = SaveStore::Open("Player").GetFloat("Money") + 1.0f;; money += 1.0f)
                CommitPair(money, -money);
        }
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill;

        // Both the save and its backup are there and whole at every moment, the backup never
        // removed before its replacement is in place.
        float money = -1.0f;
        float backupMoney = -1.0f;
        ASSERT_TRUE(HoldsACompletePair(path, money)) << "kill " << kill;
        ASSERT_TRUE(HoldsACompletePair(path + ".bak", backupMoney)) << "kill " << kill;
        EXPECT_LE(backupMoney, money) << "kill " << kill;
        const SaveRoot loaded = SaveStore::Open("Player");
        ASSERT_TRUE(loaded.Exists()) << "kill " << kill;
        EXPECT_EQ(loaded.GetFloat("Gems"), -loaded.GetFloat("Money")) << "kill " << kill;
        EXPECT_GE(money, lastMoney) << "a save went backwards at kill " << kill;
        lastMoney = money;
    }
    // The children got far enough to be killed in the middle of commits, not only before them.
    EXPECT_GT(lastMoney, 5.0f);
    SaveStore::SetStorageLocation("");
}

}  // namespace
}  // namespace bc
