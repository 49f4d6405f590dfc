#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

using namespace bc;

TEST(CommandLine, ParsesEveryOption) {
    const AppOptions o = ParseCommandLine({"--headless", "--seconds", "2.5", "--seed", "42", "--data-dir", "/tmp/x",
                                           "--stats", "/tmp/s.json", "--scene", "fight", "--level", "corridor-1",
                                           "--size", "800x600", "--mute", "--autopilot"});
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.statsFile, "/tmp/s.json");
    EXPECT_EQ(o.scene, "fight");
    EXPECT_EQ(o.level, "corridor-1");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.mute && o.autopilot);
}

TEST(CommandLine, BadInputIsAUsageErrorWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},          {"--seconds"},          {"--seconds", "abc"}, {"--seconds", "-1"},
        {"--seconds", "nan"}, {"--seed", "-3"},       {"--seed", "1e3"},   {"--size", "800"},
        {"--size", "10x10"},  {"--size", "800x600x"}, {"--data-dir", ""},  {"--headless", "--screenshot", "a.png"},
    };
    for (const auto& args : cases) {
        try {
            ParseCommandLine(args);
            ADD_FAILURE() << "accepted: " << args[0] << (args.size() > 1 ? " " + args[1] : "");
        } catch (const UsageError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

TEST(CommandLine, DataDirFollowsXdg) {
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DefaultDataDir(), "/tmp/xdg/bonecall");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DefaultDataDir(), "/home/someone/.local/share/bonecall");
}
