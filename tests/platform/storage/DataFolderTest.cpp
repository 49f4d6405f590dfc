/*
 * Checks, each in a fresh temporary folder, that missing data folders are made for their owner
 * alone, that a file in the path is reported, and that one lock holder shuts out another.
 */
#include "platform/storage/TempFolder.h"

#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace bc {
namespace {

using test::TempFolder;

mode_t ModeOf(const std::string& path) {
    // Zeroed, so a failed stat yields mode 0, which matches no expected mode.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(DataFolder, CreatesEveryMissingFolderPrivateAndLeavesExistingOnes) {
    TempFolder folder;
    ::chmod(folder.Path().c_str(), 0755);
    // With no umask, 0700 must come from CreatePrivate itself; a umask of 077 would turn even 0777
    // into 0700.
    const mode_t oldMask = ::umask(0);
    std::string error;
    const bool made = DataFolder::CreatePrivate(folder / "share/bonecall", error);
    ::umask(oldMask);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(ModeOf(folder / "share"), 0700u);
    EXPECT_EQ(ModeOf(folder / "share/bonecall"), 0700u);
    // Set to 0755 above, so tightening an existing folder would show here.
    EXPECT_EQ(ModeOf(folder.Path()), 0755u);
    EXPECT_TRUE(DataFolder::CreatePrivate(folder / "share/bonecall", error)) << "an existing folder is fine";
}

TEST(DataFolder, AFileInTheWayIsAnError) {
    TempFolder folder;
    test::WriteFile(folder / "share", "not a folder");
    std::string error;
    EXPECT_FALSE(DataFolder::CreatePrivate(folder / "share/bonecall", error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

TEST(DataFolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempFolder folder;
    std::string error;
    DataFolderLock first, second;
    ASSERT_EQ(first.TryLock(folder.Path(), error), DataFolderLock::Result::Taken) << error;
    // Both holders live in one process, so the lock must conflict between objects, not just
    // between processes.
    EXPECT_EQ(second.TryLock(folder.Path(), error), DataFolderLock::Result::HeldElsewhere);
    first.Release();
    EXPECT_EQ(second.TryLock(folder.Path(), error), DataFolderLock::Result::Taken);
    EXPECT_EQ(first.TryLock(folder / "missing", error), DataFolderLock::Result::Failed);
}

}  // namespace
}  // namespace bc
