/*
 * Turns the argument list into an AppOptions, or throws a UsageError that says which option or
 * combination is wrong. ParseCommandLine walks the arguments once; an option with a value fetches
 * it through NeedValue, which moves the walk's own index on, and the numeric ones pass it to a
 * parser that insists on using up the whole text. Combinations are judged after the walk, so the
 * order of the options does not matter. The usage text and the default data folder are worked out
 * apart from the parsing and share no state with it.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace bc {

namespace {

// Moves `i` onto the value, so the caller's loop steps past it: with `--seed 7` at 0 and 1, `i`
// goes from 0 to 1 and the loop goes on at 2. An empty value counts as missing. The returned
// reference points into `args`.
const std::string& NeedValue(const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size() || args[i + 1].empty())
        throw UsageError("option " + args[i] + " needs a value");
    return args[++i];
}

// Fractions are welcome: "2.5" gives 2.5. The end pointer must reach the end of the text, so "10s"
// is refused although 10 was read from it. from_chars also reads "inf" and "nan", which is why
// finiteness is tested; a NaN would slip past `v < 0.0`.
double ParseSeconds(const std::string& option, const std::string& text) {
    double v = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v) || v < 0.0)
        throw UsageError("option " + option + " wants a number of seconds >= 0, not '" + text + "'");
    return v;
}

// The unsigned 32-bit type does the range check: "4294967296" comes back as out of range, and "-1"
// is no number at all for an unsigned from_chars.
uint32_t ParseSeed(const std::string& text) {
    uint32_t v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        throw UsageError("option --seed wants a whole number from 0 to 4294967295, not '" + text + "'");
    return v;
}

// Read as a signed int, so "-5" parses and is then turned down by the range test. 0 passes, as it
// means no cap.
int ParseFrameCap(const std::string& text) {
    int v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || v < 0 || v > 1000)
        throw UsageError("option --frame-cap wants frames per second from 0 (no cap) to 1000, not '" + text + "'");
    return v;
}

// Splits at the first 'x': "1280x720" gives "1280" and "720". A second 'x' stays in the height
// part, where the number stops short of the end, so "1280x720x2" is refused. `w` may already be
// written when the height fails; the throw discards the options it belongs to.
void ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    auto parse = [&](std::string_view part, int& out) {
        const auto res = std::from_chars(part.data(), part.data() + part.size(), out);
        // An empty part, as in "x720", fails here with an error code, so it needs no test of its
        // own.
        return res.ec == std::errc() && res.ptr == part.data() + part.size() && out >= 64 && out <= 16384;
    };
    // The test for a missing 'x' has to come first: npos + 1 wraps to 0, and the height would be
    // read from the start of the text.
    if (x == std::string::npos || !parse(std::string_view(text).substr(0, x), w) ||
        !parse(std::string_view(text).substr(x + 1), h))
        throw UsageError("option --size wants WIDTHxHEIGHT, each 64 to 16384, not '" + text + "'");
}

}  // namespace

// Starts from the defaults in AppOptions and overwrites them, so the last of a repeated option
// wins. `--help` and `--version` just set flags and do not end the walk: a bad option after them
// still throws.
AppOptions ParseCommandLine(const std::vector<std::string>& args) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        // `a` stays bound to the option's own name when NeedValue moves `i`, so an error message
        // can still quote it.
        const std::string& a = args[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--autopilot") o.autopilot = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--mute") o.mute = true;
        else if (a == "--seconds") o.seconds = ParseSeconds(a, NeedValue(args, i));
        else if (a == "--screenshot") o.screenshot = NeedValue(args, i);
        else if (a == "--scene") o.scene = NeedValue(args, i);
        else if (a == "--level") o.level = NeedValue(args, i);
        else if (a == "--seed") o.seed = ParseSeed(NeedValue(args, i));
        else if (a == "--data-dir") o.dataDir = NeedValue(args, i);
        else if (a == "--stats") o.statsFile = NeedValue(args, i);
        else if (a == "--events") o.eventsFile = NeedValue(args, i);
        else if (a == "--sound") o.soundFile = NeedValue(args, i);
        else if (a == "--offline") o.offline = true;
        else if (a == "--record") o.recordFile = NeedValue(args, i);
        else if (a == "--replay") o.replayFile = NeedValue(args, i);
        else if (a == "--size") ParseSize(NeedValue(args, i), o.width, o.height);
        else if (a == "--gles") o.gles = true;
        else if (a == "--frame-cap") o.frameCap = ParseFrameCap(NeedValue(args, i));
        else if (a == "--quality") {
            // Stored first and checked afterwards; the throw leaves no options behind, so a bad
            // name does not reach the caller.
            o.quality = NeedValue(args, i);
            if (o.quality != "auto" && o.quality != "low" && o.quality != "high")
                throw UsageError("option --quality wants auto, low or high, not '" + o.quality + "'");
        }
        else throw UsageError("unknown option '" + a + "'");
    }
    // These checks wait until the loop is done because either half of a pair may come first on the
    // command line.
    if (!o.screenshot.empty() && o.headless)
        throw UsageError("--screenshot needs a window; run without --headless (under xvfb-run if there is no display)");
    // Without an end the run would only stop when the player quits, and the picture would be of that.
    if (!o.soundFile.empty() && !o.headless) throw UsageError("--sound records a headless run; add --headless");
    // Tests whether `--seconds` was given, not its value, so `--seconds 0` passes.
    if (!o.screenshot.empty() && !o.seconds) throw UsageError("--screenshot needs --seconds N: the last frame is shot");
    // A seed counts as given even when it is 0, being an optional. The scene is compared with its
    // default instead, so an explicit `--scene game` goes through unnoticed.
    if (!o.replayFile.empty()) {
        if (!o.recordFile.empty()) throw UsageError("--replay and --record do not go together");
        // The recording says how its run started; a different start could not match it.
        for (const auto& [given, name] : {std::pair{o.seed.has_value(), "--seed"}, {o.scene != "game", "--scene"},
                                          {!o.level.empty(), "--level"}, {o.autopilot, "--autopilot"}})
            if (given) throw UsageError(std::string("--replay takes ") + name + " from the recording; leave it out");
    }
    return o;
}

// The defaults and limits quoted here are plain text: the scene, window size and quality must be
// kept in step with AppOptions, and the option names with the chain in ParseCommandLine.
std::string UsageText() {
    return "usage: bonecall [options]\n"
           "  --headless          run the game loop without window or sound, fixed 1/60 s frames\n"
           "  --seconds N         end the run after N seconds of game time\n"
           "  --screenshot FILE   write the last frame as PNG (windowed, or under xvfb-run)\n"
           "  --scene NAME        scene to start: game (default), gallery, gallery-stress, fight,\n"
           "                      fight-horde (200 enemies around an immune hero), showcase, arena\n"
           "  --level NAME        developer option: enter a fight level at start (corridor-1)\n"
           "  --autopilot         steer the hero with a scripted walk (headless or windowed)\n"
           "  --seed N            seed of the random generator\n"
           "  --data-dir DIR      where saves, preferences and logs live\n"
           "  --stats FILE        write a JSON summary of the run when it ends\n"
           "  --events FILE       write the play events (levels started, completed, failed) as JSON lines\n"
           "  --sound FILE        headless: mix the run's sound as it would be heard into a WAV file\n"
           "  --record FILE       write a replay of this run (seed, settings, input of every frame, state checks)\n"
           "  --replay FILE       play a recorded run back (headless or windowed) and check it matches; exit 1\n"
           "                      at the first frame whose state differs\n"
           "  --offline           use no network: the game's clock is the device's (always so with --headless)\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --fullscreen        fullscreen window\n"
           "  --quality Q         rendering quality: auto (default: from the frame times), low, high\n"
           "  --gles              draw through an OpenGL ES 3.0 context\n"
           "  --frame-cap N       frames per second at most for this run, over the setting (0: no cap)\n"
           "  --mute              no sound\n"
           "  --help, --version\n";
}

std::string DefaultDataDir() {
    // A relative value would put the data under the working directory; like an unset one it is
    // ignored. Without a home there is no folder at all: a shared one (/tmp) could hold another
    // user's planted files.
    auto absolute = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        // An empty variable fails the '/' test too, since its first character is the terminating
        // zero.
        return value && value[0] == '/' ? value : nullptr;
    };
    // The first absolute variable wins: XDG_DATA_HOME=/data gives /data/bonecall, and HOME is then
    // not looked at.
    if (const char* xdg = absolute("XDG_DATA_HOME")) return std::string(xdg) + "/bonecall";
    if (const char* home = absolute("HOME")) return std::string(home) + "/.local/share/bonecall";
    return {};
}

}  // namespace bc
