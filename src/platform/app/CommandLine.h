#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bc {

/// Everything `bonecall` can be told on its command line.
struct AppOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool autopilot = false;
    bool fullscreen = false;
    bool mute = false;
    std::optional<double> seconds;  // end the run after this much game time
    std::string screenshot;         // PNG of the last frame
    std::string scene = "game";
    std::string level;              // a fight level entered at start (developer option)
    std::optional<uint32_t> seed;
    std::string dataDir;            // empty: DefaultDataDir()
    std::string statsFile;
    std::string eventsFile;         // play events as JSON lines
    std::string soundFile;          // headless: the run's mixed sound as a WAV file
    bool offline = false;           // no network (time from the device clock)
    std::string recordFile;         // write a replay of this run
    std::string replayFile;         // play a recorded run back and check it
    int width = 1280;
    int height = 720;
    /// The renderer's quality: "low", "high", or "auto" (chosen from the frame times measured).
    std::string quality = "auto";
    bool gles = false;  // an OpenGL ES 3.0 context instead of desktop OpenGL 3.3
    /// Frames per second at most for this run, over the player's setting; 0 means no cap (what a
    /// measurement of the frame rate wants). Unset: the setting holds.
    std::optional<int> frameCap;
};

/// A bad command line; `what()` is the one-line reason.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parses argv[1..]; throws UsageError for unknown options, missing or bad values.
AppOptions ParseCommandLine(const std::vector<std::string>& args);
/// The usage text printed by --help and after a usage error.
std::string UsageText();
/// $XDG_DATA_HOME/bonecall, else $HOME/.local/share/bonecall; a variable that is unset or not an
/// absolute path does not count. Empty when neither counts: the game then has no data folder.
std::string DefaultDataDir();

}  // namespace bc
