#include "platform/storage/TempFolder.h"

#include "platform/core/Debug.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <cerrno>
#include <cmath>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bc {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Points the store at a fresh folder and captures log lines for the length of a test.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveStore::SetStorageLocation(folder.Path());
        Debug::SetQuiet(true);
        Debug::SetCapture(&log);
    }
    void TearDown() override {
        Debug::SetCapture(nullptr);
        Debug::SetQuiet(false);
        SaveStore::SetStorageLocation("");
    }

    TempFolder folder;
    std::vector<std::string> log;
};

TEST_F(SaveStoreTest, CommitCreatesTheFolderAndKeepsThePreviousFileAsBackup) {
    SaveStore::SetStorageLocation(folder / "not/yet/there");
    SaveRoot root = SaveStore::Open("Player");
    EXPECT_FALSE(root.Exists());
    root.SetFloat("Money", 25.0f);
    root.SetFloat("Ratio", 0.1f);
    root.SetInt("Level", -4);
    root.SetString("Name", "Bo \"the\" Necro");
    root.SetBool("Tutorial", true);
    ASSERT_TRUE(root.Commit());

    const std::string path = folder / "not/yet/there/Player.json";
    const std::string text = ReadFile(path);
    // Private: the folders it made and the file are the player's alone.
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder / "not/yet").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Human-readable: one key per line, and 0.1f written as 0.1, not as its widened double.
    EXPECT_NE(text.find("\"Money\": 25"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Ratio\": 0.1,"), std::string::npos) << text;

    SaveRoot again = SaveStore::Open("Player");
    EXPECT_TRUE(again.Exists());
    EXPECT_EQ(again.GetInt("Money"), 25);
    EXPECT_EQ(again.GetFloat("Ratio"), 0.1f);
    EXPECT_EQ(again.GetInt("Level"), -4);
    EXPECT_EQ(again.GetString("Name"), "Bo \"the\" Necro");
    EXPECT_TRUE(again.GetBool("Tutorial"));

    again.SetFloat("Money", 26.0f);
    ASSERT_TRUE(again.Commit());
    EXPECT_EQ(SaveStore::Open("Player").GetInt("Money"), 26);
    EXPECT_EQ(ReadFile(path + ".bak"), text);
    // Only the save and its backup: no temporary file is left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder / "not/yet/there")) ++files;
    EXPECT_EQ(files, 2u);
    EXPECT_TRUE(log.empty());
}

TEST_F(SaveStoreTest, NumbersReadThroughRangeCheckedGetters) {
    struct Case {
        const char* json;
        int32_t asInt;  // read with fallback 99
    };
    const Case cases[] = {
        {"7", 7},
        {"2.6", 3},
        {"-2.5", -3},
        {"2.4999", 2},
        {"1e12", INT32_MAX},
        {"-1e12", INT32_MIN},
        {"4294967296", INT32_MAX},
        {"18446744073709551615", INT32_MAX},
        {"\"abc\"", 99},
        {"\"25\"", 99},
        {"true", 99},
        {"null", 99},
        {"{\"a\": 1}", 99},
        {"[1]", 99},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "Numbers.json", std::string("{\"v\": ") + c.json + "}");
        const SaveRoot root = SaveStore::Open("Numbers");
        ASSERT_TRUE(root.Exists()) << c.json;
        EXPECT_EQ(root.GetInt("v", 99), c.asInt) << c.json;
        EXPECT_EQ(root.GetInt("missing", 99), 99);
        EXPECT_EQ(root.GetInt("missing"), 0);
    }

    WriteFile(folder / "Numbers.json", R"({"big": 1e300, "small": -1e300, "half": 2.5, "text": "x"})");
    const SaveRoot floats = SaveStore::Open("Numbers");
    EXPECT_EQ(floats.GetFloat("big"), FLT_MAX);
    EXPECT_EQ(floats.GetFloat("small"), -FLT_MAX);
    EXPECT_EQ(floats.GetFloat("half"), 2.5f);
    EXPECT_EQ(floats.GetFloat("text", -1.0f), -1.0f);
    EXPECT_EQ(floats.GetString("half", "none"), "none");

    // What JSON cannot hold: NaN reads as the fallback, an infinity as the largest float, also
    // after a round trip through the file.
    SaveRoot special = SaveStore::Open("Special");
    special.SetFloat("nan", std::nanf(""));
    special.SetFloat("inf", INFINITY);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(special.GetInt("nan", 99), 99) << pass;
        EXPECT_EQ(special.GetFloat("nan", 1.5f), 1.5f) << pass;
        EXPECT_EQ(special.GetFloat("inf"), FLT_MAX) << pass;
        ASSERT_TRUE(special.Commit());
        special = SaveStore::Open("Special");
    }
}

// Each unreadable main file is put aside untouched and the backup is read instead.
TEST_F(SaveStoreTest, UnreadableFileIsKeptAsideAndTheBackupUsed) {
    const std::string tooLarge = "{\"Money\": 5, \"pad\": \"" + std::string(SaveStore::kMaxFileBytes, 'x') + "\"}";
    const std::string deep = "{\"v\": " + std::string(100, '[') + std::string(100, ']') + "}";
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", "{\"Money\": 2"},
        {"empty", ""},
        {"not an object", "[1, 2]"},
        {"trailing garbage", "{\"Money\": 2} x"},
        {"text after a NUL byte", std::string("{\"Money\": 2}\0{\"Money\": 3}", 26)},
        {"a NUL byte at the end", std::string("{\"Money\": 2}\0", 13)},
        {"binary", std::string("\x00\xff\x7f{", 4)},
        {"bad UTF-8", "{\"Money\": \"\xff\"}"},
        {"too deep", deep},
        {"over 1 MiB", tooLarge},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TempFolder own;
        SaveStore::SetStorageLocation(own.Path());
        WriteFile(own / "Player.json", bytes);
        WriteFile(own / "Player.json.bak", R"({"Money": 1, "Gems": 2})");
        log.clear();

        SaveRoot root = SaveStore::Open("Player");
        EXPECT_TRUE(root.Exists());
        EXPECT_EQ(root.GetInt("Money"), 1);
        EXPECT_EQ(root.GetInt("Gems"), 2);
        EXPECT_FALSE(Exists(own / "Player.json"));
        EXPECT_EQ(ReadFile(own / "Player.json.corrupt"), bytes);
        ASSERT_EQ(log.size(), 2u);  // the file put aside, then the backup used
    }
}

// A file that was never read is not known to be broken: it stays where it is, and nothing is
// committed over it for the rest of the run, also once the cause has gone.
TEST_F(SaveStoreTest, AFileThatCannotBeReadIsLeftAloneAndSavingIsOff) {
    const std::string save = R"({"Money": 25, "Gems": 3})";
    const std::string backup = R"({"Money": 1, "Gems": 2})";
    struct FailingRead : SaveFileCalls {
        ssize_t Read(int, void*, size_t) override {
            errno = EIO;
            return -1;
        }
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> arrange;  // makes the main file unreadable
        std::function<SaveRoot()> open;                         // opens it under the bad condition
    };
    const Case cases[] = {
        {"a folder in its place",
         [&](const std::string& path) {
             std::filesystem::create_directory(path);
             WriteFile(path + "/inside", save);
         },
         [] { return SaveStore::Open("Player"); }},
        {"a symbolic link in its place",
         [&](const std::string& path) {
             WriteFile(path + ".elsewhere", save);
             std::filesystem::create_symlink(path + ".elsewhere", path);
         },
         [] { return SaveStore::Open("Player"); }},
        {"no file descriptors left", [&](const std::string& path) { WriteFile(path, save); },
         [] {
             // The lowest free descriptor becomes the limit, so the next open fails with EMFILE.
             const int lowest = ::dup(0);
             ::close(lowest);
             rlimit saved{};
             ::getrlimit(RLIMIT_NOFILE, &saved);
             rlimit tight = saved;
             tight.rlim_cur = static_cast<rlim_t>(lowest);
             ::setrlimit(RLIMIT_NOFILE, &tight);
             SaveRoot root = SaveStore::Open("Player");
             ::setrlimit(RLIMIT_NOFILE, &saved);
             return root;
         }},
        {"an I/O error while reading", [&](const std::string& path) { WriteFile(path, save); },
         [] {
             FailingRead failing;
             SaveFile::SetCalls(&failing);
             SaveRoot root = SaveStore::Open("Player");
             SaveFile::SetCalls(nullptr);
             return root;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder own;
        SaveStore::SetStorageLocation(own.Path());
        const std::string path = own / "Player.json";
        c.arrange(path);
        WriteFile(path + ".bak", backup);
        log.clear();

        SaveRoot root = c.open();
        EXPECT_FALSE(root.Exists());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("saving Player is off"), std::string::npos) << log[0];

        // Later in the same run the file could be read, but the player has played from nothing.
        root.SetFloat("Money", 0.0f);
        EXPECT_FALSE(root.Commit());
        SaveRoot again = SaveStore::Open("Player");
        again.SetFloat("Money", 0.0f);
        EXPECT_FALSE(again.Commit());
        EXPECT_EQ(log.size(), 1u);

        const auto status = std::filesystem::symlink_status(path).type();
        if (std::string(c.what) == "a folder in its place") {
            EXPECT_EQ(status, std::filesystem::file_type::directory);
            EXPECT_EQ(ReadFile(path + "/inside"), save);
        } else if (std::string(c.what) == "a symbolic link in its place") {
            EXPECT_EQ(status, std::filesystem::file_type::symlink);
            EXPECT_EQ(ReadFile(path + ".elsewhere"), save);
        } else {
            EXPECT_EQ(ReadFile(path), save);
        }
        EXPECT_EQ(ReadFile(path + ".bak"), backup);
        EXPECT_FALSE(Exists(path + ".corrupt"));
    }
}

// A folder that appears where the save was after it was loaded: the commit fails and the folder
// stays where it is (a link cannot be made to a folder, and must not be renamed to the backup).
TEST_F(SaveStoreTest, ACommitNeverMovesAFolderInPlaceOfTheSave) {
    SaveRoot root = SaveStore::Open("Player");
    std::filesystem::create_directories(folder / "Player.json/inside");
    root.SetInt("Money", 3);
    EXPECT_FALSE(root.Commit());
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(Exists(folder / "Player.json/inside"));
    EXPECT_FALSE(Exists(folder / "Player.json.bak"));
}

// A backup that is no file (here a folder) costs the backup, never the save: one line a run.
TEST_F(SaveStoreTest, AFolderInPlaceOfTheBackupOrATemporaryFileIsPassedOver) {
    const std::string path = folder / "Player.json";
    std::filesystem::create_directories(path + ".bak/in-the-way");
    std::filesystem::create_directories(path + ".tmp-Ab12Cd/in-the-way");
    // No save yet: the backup is looked at first, and passed over.
    SaveRoot root = SaveStore::Open("Player");
    EXPECT_FALSE(root.Exists());
    for (int money = 1; money <= 3; ++money) {
        root.SetInt("Money", money);
        ASSERT_TRUE(root.Commit()) << money;
        root = SaveStore::Open("Player");
        EXPECT_EQ(root.GetInt("Money"), money);
    }
    ASSERT_EQ(log.size(), 1u) << log.back();
    EXPECT_NE(log[0].find("without a backup"), std::string::npos) << log[0];
    EXPECT_TRUE(Exists(path + ".bak/in-the-way"));
    EXPECT_TRUE(Exists(path + ".tmp-Ab12Cd/in-the-way"));

    // With the main file there, only the commit meets the folder: again one line.
    TempFolder other;
    SaveStore::SetStorageLocation(other.Path());
    WriteFile(other / "Player.json", R"({"Money": 7})");
    std::filesystem::create_directory(other / "Player.json.bak");
    log.clear();
    for (int money = 8; money <= 9; ++money) {
        SaveRoot saved = SaveStore::Open("Player");
        EXPECT_EQ(saved.GetInt("Money"), money - 1);
        saved.SetInt("Money", money);
        ASSERT_TRUE(saved.Commit()) << money;
    }
    EXPECT_EQ(log.size(), 1u);
}

// Re-saving what was loaded never makes a file the loader refuses: a kept nested value is written
// compact (indented, this 18 KB save nested 60 deep would grow past 1 MiB).
TEST_F(SaveStoreTest, ALoadedSaveCommitsToAFileThatLoadsTheSame) {
    std::string ones = "1";
    while (ones.size() < 18000) ones += ",1";
    const std::string text =
        "{\"Money\": 5, \"kept\": " + std::string(60, '[') + ones + std::string(60, ']') + "}";
    WriteFile(folder / "Player.json", text);

    SaveRoot root = SaveStore::Open("Player");
    ASSERT_TRUE(root.Exists());
    ASSERT_TRUE(root.Commit());
    EXPECT_LE(ReadFile(folder / "Player.json").size(), text.size() + 16);  // one key a line
    const SaveRoot again = SaveStore::Open("Player");
    ASSERT_TRUE(again.Exists());
    EXPECT_EQ(again.GetValues(), root.GetValues());
    EXPECT_FALSE(Exists(folder / "Player.json.corrupt"));
    EXPECT_TRUE(log.empty());
}

TEST_F(SaveStoreTest, ACommitLargerThanTheReadCapIsRefused) {
    SaveRoot root = SaveStore::Open("Player");
    root.SetInt("Money", 5);
    ASSERT_TRUE(root.Commit());
    const std::string before = ReadFile(folder / "Player.json");

    root.SetString("pad", std::string(SaveStore::kMaxFileBytes, 'x'));
    EXPECT_FALSE(root.Commit());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("larger than 1 MiB"), std::string::npos) << log[0];
    EXPECT_EQ(ReadFile(folder / "Player.json"), before);
    EXPECT_EQ(SaveStore::Open("Player").GetInt("Money"), 5);
}

TEST_F(SaveStoreTest, AnExistingCorruptCopyIsNeverOverwritten) {
    WriteFile(folder / "Player.json.corrupt", "first");
    WriteFile(folder / "Player.json.corrupt.1", "second");
    WriteFile(folder / "Player.json", "third");
    WriteFile(folder / "Player.json.bak", "fourth");

    SaveRoot root = SaveStore::Open("Player");
    EXPECT_FALSE(root.Exists());
    EXPECT_EQ(root.GetInt("Money", 7), 7);
    EXPECT_EQ(ReadFile(folder / "Player.json.corrupt"), "first");
    EXPECT_EQ(ReadFile(folder / "Player.json.corrupt.1"), "second");
    EXPECT_EQ(ReadFile(folder / "Player.json.corrupt.2"), "third");
    EXPECT_EQ(ReadFile(folder / "Player.json.bak.corrupt"), "fourth");

    root.SetFloat("Money", 3.0f);
    ASSERT_TRUE(root.Commit());
    EXPECT_EQ(SaveStore::Open("Player").GetInt("Money"), 3);
    EXPECT_EQ(ReadFile(folder / "Player.json.corrupt.2"), "third");
}

TEST_F(SaveStoreTest, WithoutALocationNothingIsReadAndCommitFailsWithOneLine) {
    SaveStore::SetStorageLocation("");
    EXPECT_FALSE(SaveStore::StorageLocationExists());
    SaveRoot root = SaveStore::Open("Player");
    EXPECT_FALSE(root.Exists());
    EXPECT_FALSE(root.Commit());
    EXPECT_EQ(log.size(), 1u);

    SaveStore::SetStorageLocation(folder.Path());
    SaveRoot escaping = SaveStore::Open("../Player");
    EXPECT_FALSE(escaping.Commit());
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(Exists(folder.Path() + "/../Player.json"));
}

TEST_F(SaveStoreTest, PreferencesLiveInPrefsJson) {
    Preferences::SetString("language", "en");
    Preferences::SetInt("volume", 7);
    Preferences::SetBool("sound", false);
    Preferences::SetFloat("gain", 0.3f);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_TRUE(Exists(folder / "prefs.json"));

    // A new location loads again: back at the first one, what was saved is there.
    TempFolder other;
    SaveStore::SetStorageLocation(other.Path());
    EXPECT_FALSE(Preferences::HasKey("volume"));
    SaveStore::SetStorageLocation(folder.Path());
    EXPECT_TRUE(Preferences::HasKey("volume"));
    EXPECT_EQ(Preferences::GetInt("volume"), 7);
    EXPECT_EQ(Preferences::GetString("language"), "en");
    EXPECT_EQ(Preferences::GetInt("language", -1), -1);
    EXPECT_FALSE(Preferences::GetBool("sound", true));
    EXPECT_EQ(Preferences::GetFloat("gain"), 0.3f);
    // A number is no bool, and a string no number.
    EXPECT_TRUE(Preferences::GetBool("volume", true));
    EXPECT_EQ(Preferences::GetFloat("language", 2.5f), 2.5f);
    Preferences::DeleteKey("volume");
    EXPECT_FALSE(Preferences::HasKey("volume"));

    // Same loading rules as the saves: an unreadable prefs.json is put aside.
    TempFolder broken;
    WriteFile(broken / "prefs.json", "{\"volume\": ");
    SaveStore::SetStorageLocation(broken.Path());
    EXPECT_EQ(Preferences::GetInt("volume", 5), 5);
    EXPECT_TRUE(Exists(broken / "prefs.json.corrupt"));
    SaveStore::SetStorageLocation(folder.Path());
}

TEST_F(SaveStoreTest, ReadingFromTheBackupIsToldOncePerFallBack) {
    auto told = [&] {
        int n = 0;
        for (const std::string& line : log) n += line.find("read from its backup") != std::string::npos;
        return n;
    };
    WriteFile(folder / "Player.json.bak", "{\"Money\": 7}");
    // The load, then every save while the main file is still missing (a full disk, say).
    for (int open = 0; open < 3; ++open) EXPECT_EQ(SaveStore::Open("Player").GetInt("Money"), 7);
    EXPECT_EQ(told(), 1);

    ASSERT_TRUE(SaveStore::Open("Player").Commit());
    EXPECT_EQ(SaveStore::Open("Player").GetInt("Money"), 7);
    ASSERT_EQ(::unlink((folder / "Player.json").c_str()), 0);
    SaveStore::Open("Player");
    EXPECT_EQ(told(), 2) << "a new fall-back after the main file was read again";
}

}  // namespace
}  // namespace bc
