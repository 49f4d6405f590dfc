/*
 * Checks how an argument list becomes AppOptions and how the data folder is picked from the
 * environment. Accepted input is compared field by field, while refused input must raise a
 * UsageError that carries some text. The data folder test rewrites XDG_DATA_HOME and HOME for the
 * whole process, so it saves both first and puts them back at the end.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

using namespace bc;

TEST(CommandLine, ParsesEveryOption) {
    const AppOptions o = ParseCommandLine({"--headless", "--seconds", "2.5", "--seed", "42", "--data-dir", "/tmp/x",
                                           "--stats", "/tmp/s.json", "--scene", "fight", "--level", "corridor-1",
                                           "--size", "800x600", "--mute", "--autopilot", "--quality", "low", "--gles",
                                           "--sound", "/tmp/fight.wav", "--frame-cap", "0"});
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
    EXPECT_EQ(o.quality, "low");
    EXPECT_TRUE(o.gles);
    EXPECT_EQ(o.soundFile, "/tmp/fight.wav");
    // The optional itself is compared, so an unset cap would fail here: a given 0 differs from no
    // cap at all, which the last check covers.
    EXPECT_EQ(o.frameCap, 0);
    EXPECT_EQ(ParseCommandLine({}).quality, "auto");
    EXPECT_FALSE(ParseCommandLine({}).frameCap.has_value());
}

TEST(CommandLine, BadInputIsAUsageErrorWithAReason) {
    // Each inner list is one complete command line. Some are well formed but out of range, such as
    // 10x10 or a cap of 1001; others pair options that exclude each other.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},          {"--seconds"},          {"--seconds", "abc"}, {"--seconds", "-1"},
        {"--seconds", "nan"}, {"--seed", "-3"},       {"--seed", "1e3"},   {"--size", "800"},
        {"--size", "10x10"},  {"--size", "800x600x"}, {"--data-dir", ""},  {"--headless", "--screenshot", "a.png"},
        {"--screenshot", "a.png"},
        {"--quality", "medium"}, {"--quality"},
        {"--frame-cap"}, {"--frame-cap", "-1"}, {"--frame-cap", "60fps"}, {"--frame-cap", "1001"},
        // A replay brings its own start; recording it again in the same run is refused too.
        {"--replay", "r.rep", "--seed", "1"}, {"--replay", "r.rep", "--scene", "fight"},
        {"--replay", "r.rep", "--level", "corridor-1"}, {"--replay", "r.rep", "--autopilot"},
        {"--replay", "r.rep", "--record", "s.rep"}, {"--record"},
        // The windowed game plays its sound to the device; only a headless run records it.
        {"--sound", "a.wav"}, {"--headless", "--sound"},
    };
    for (const auto& args : cases) {
        try {
            ParseCommandLine(args);
            // Reached only when parsing returns normally. The failure is recorded and the loop
            // goes on, so one run reports each accepted list. Reading args[0] requires that no
            // list is empty.
            ADD_FAILURE() << "accepted: " << args[0] << (args.size() > 1 ? " " + args[1] : "");
        } catch (const UsageError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

TEST(CommandLine, DataDirFollowsXdgAndIgnoresRelativeOrMissingHomes) {
    struct Case {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        const char* want;  // "": no data folder
    };
    // An XDG value gets only the folder name appended, while HOME also gets .local/share. A
    // relative XDG value such as "data" falls through to HOME, and with no absolute path in either
    // the result is empty.
    const Case cases[] = {
        {"/tmp/xdg", "/home/someone", "/tmp/xdg/bonecall"},
        {nullptr, "/home/someone", "/home/someone/.local/share/bonecall"},
        {"", "/home/someone", "/home/someone/.local/share/bonecall"},
        {"data", "/home/someone", "/home/someone/.local/share/bonecall"},
        {"./xdg", nullptr, ""},
        {nullptr, ".", ""},
        {nullptr, "", ""},
        {nullptr, nullptr, ""},
    };
    auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    // Copied into strings because the setenv and unsetenv calls below may invalidate the pointers
    // getenv returns.
    const std::string xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), c.want) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
                                            << " HOME=" << (c.home ? c.home : "(unset)");
    }
    set("XDG_DATA_HOME", xdg.empty() ? nullptr : xdg.c_str());
    set("HOME", home.empty() ? nullptr : home.c_str());
}
