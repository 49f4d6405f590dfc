#include "platform/storage/TempFolder.h"

#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace bc {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempFolder;

// Records the calls that decide what survives a crash or a power cut, with the paths made
// relative to the save folder and temporary names numbered in order of appearance.
class RecordingCalls : public SaveFileCalls {
public:
    explicit RecordingCalls(std::string folder) : _folder(std::move(folder)) {}

    int Open(const std::string& path, int flags, mode_t mode) override {
        const int fd = SaveFileCalls::Open(path, flags, mode);
        if (fd >= 0) _open[fd] = Name(path);
        return fd;
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        // A short write continues with a second one; one entry stands for the whole file.
        const std::string entry = "write " + _open[fd];
        if (calls.empty() || calls.back() != entry) calls.push_back(entry);
        return SaveFileCalls::Write(fd, data, size);
    }
    int Fsync(int fd) override {
        calls.push_back("fsync " + _open[fd]);
        return SaveFileCalls::Fsync(fd);
    }
    int Link(const std::string& from, const std::string& to) override {
        calls.push_back("link " + Name(from) + " " + Name(to));
        return SaveFileCalls::Link(from, to);
    }
    int Rename(const std::string& from, const std::string& to) override {
        calls.push_back("rename " + Name(from) + " " + Name(to));
        return SaveFileCalls::Rename(from, to);
    }
    int Unlink(const std::string& path) override {
        calls.push_back("unlink " + Name(path));
        return SaveFileCalls::Unlink(path);
    }

    std::vector<std::string> calls;

private:
    std::string Name(const std::string& path) {
        if (path == _folder) return "folder";
        std::string name = path.substr(_folder.size() + 1);
        const size_t mark = name.find(".tmp-");
        if (mark == std::string::npos) return name;
        auto [it, added] = _temporaries.try_emplace(name, "tmp" + std::to_string(_temporaries.size() + 1));
        return it->second;
    }

    std::string _folder;
    std::map<int, std::string> _open;
    std::map<std::string, std::string> _temporaries;
};

bool CommitMoney(int money) {
    SaveRoot root = SaveStore::Open("Player");
    root.SetInt("Money", money);
    root.SetInt("Gems", -money);
    return root.Commit();
}

// The order is what makes a commit durable: the data reaches the disk before its name does, the
// backup is replaced in one rename (never removed first), and the folder is flushed last.
TEST(SaveFile, ACommitFlushesTheFileBeforeNamingItAndTheFolderLast) {
    TempFolder folder;
    SaveStore::SetStorageLocation(folder.Path());
    ASSERT_TRUE(CommitMoney(1));
    ASSERT_TRUE(CommitMoney(2));

    RecordingCalls recording(folder.Path());
    SaveFile::SetCalls(&recording);
    const bool committed = CommitMoney(3);
    SaveFile::SetCalls(nullptr);
    ASSERT_TRUE(committed);
    const std::vector<std::string> expected = {
        "write tmp1",
        "fsync tmp1",
        "link Player.json tmp2",
        "rename tmp2 Player.json.bak",
        "rename tmp1 Player.json",
        "fsync folder",
    };
    EXPECT_EQ(recording.calls, expected);
    SaveStore::SetStorageLocation("");
}

// Holds a complete pair (gems = -money) written by one of the commits in `allowed`.
std::optional<int> PairIn(const std::string& path) {
    const std::optional<SaveRoot::Values> values = SaveRoot::Parse(ReadFile(path));
    if (!values || !values->count("Money") || !values->count("Gems")) return std::nullopt;
    const auto* money = std::get_if<int64_t>(&values->at("Money"));
    const auto* gems = std::get_if<int64_t>(&values->at("Gems"));
    if (!money || !gems || *gems != -*money) return std::nullopt;
    return static_cast<int>(*money);
}

// Ends the process just before its `stopAt`-th call that changes a file, as a crash would.
class CrashingCalls : public SaveFileCalls {
public:
    explicit CrashingCalls(int stopAt) : _stopAt(stopAt) {}
    ssize_t Write(int fd, const void* data, size_t size) override {
        Step();
        return SaveFileCalls::Write(fd, data, size);
    }
    int Fsync(int fd) override {
        Step();
        return SaveFileCalls::Fsync(fd);
    }
    int Link(const std::string& from, const std::string& to) override {
        Step();
        return SaveFileCalls::Link(from, to);
    }
    int Rename(const std::string& from, const std::string& to) override {
        Step();
        return SaveFileCalls::Rename(from, to);
    }
    int Unlink(const std::string& path) override {
        Step();
        return SaveFileCalls::Unlink(path);
    }

private:
    void Step() {
        if (++_calls == _stopAt) ::_exit(0);
    }
    int _stopAt;
    int _calls = 0;
};

// A crash at each step of a commit leaves a readable save and a readable backup, each holding
// the commit before or the one being made.
TEST(SaveFile, ACrashAtAnyStepOfACommitLeavesTheSaveAndItsBackup) {
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("crash at call " + std::to_string(stopAt));
        TempFolder folder;
        SaveStore::SetStorageLocation(folder.Path());
        ASSERT_TRUE(CommitMoney(1));
        ASSERT_TRUE(CommitMoney(2));
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            CrashingCalls crashing(stopAt);
            SaveFile::SetCalls(&crashing);
            ::_exit(CommitMoney(3) ? 3 : 4);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const std::optional<int> main = PairIn(folder / "Player.json");
        const std::optional<int> backup = PairIn(folder / "Player.json.bak");
        ASSERT_TRUE(main.has_value());
        ASSERT_TRUE(backup.has_value());
        EXPECT_TRUE(*main == 2 || *main == 3) << *main;
        // The backup is the commit before the current one, or the current one itself.
        EXPECT_TRUE(*backup == *main - 1 || *backup == *main) << *backup;
        EXPECT_EQ(SaveStore::Open("Player").GetInt("Money"), *main);
        if (WEXITSTATUS(status) == 3) {
            EXPECT_EQ(*main, 3);
            EXPECT_EQ(*backup, 2);
            EXPECT_GE(stopAt, 6);  // every step was reached once
            break;
        }
    }
    SaveStore::SetStorageLocation("");
}

}  // namespace
}  // namespace bc
