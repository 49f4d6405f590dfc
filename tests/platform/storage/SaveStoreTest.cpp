#include "platform/storage/TempFolder.h"

#include "platform/core/Debug.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/SaveStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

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

}  // namespace
}  // namespace bc
