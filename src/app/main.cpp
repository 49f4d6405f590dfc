// The `bonecall` executable: parses the command line, then runs the game headless or in a window.

#include "content/Levels.h"
#include "content/PassPilot.h"
#include "content/Scenes.h"
#include "platform/app/App.h"
#include "platform/app/CrashLog.h"
#include "platform/app/Replay.h"
#include "platform/core/Debug.h"
#include "platform/render/WindowedRunner.h"
#include "services/GAInstance.h"
#include "services/NtpDate.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

int UsageFailure(const std::string& reason) {
    std::cerr << "bonecall: " << reason << "\n" << bc::UsageText();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bc::AppOptions options;
    try {
        options = bc::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const bc::UsageError& e) {
        return UsageFailure(e.what());
    }
    if (options.help) {
        std::cout << bc::UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "bonecall " << BONECALL_VERSION << "\n";
        return 0;
    }

    bc::Replay replay;
    if (!options.replayFile.empty()) {
        std::string error;
        if (!bc::Replay::Load(options.replayFile, replay, error)) {
            std::cerr << "bonecall: " << error << "\n";
            return 1;
        }
        options.seed = replay.header.seed;
        options.scene = replay.header.scene;
        options.level = replay.header.level;
        options.autopilot = replay.header.autopilot;
    }

    // Every check of the command line comes before Start: a usage error leaves no files behind.
    bc::App app(options);
    app.SetGameVersion(BONECALL_VERSION);
    if (!options.replayFile.empty()) app.SetReplay(std::move(replay));
    bc::Engine& engine = app.GetEngine();
    bc::content::RegisterScenes(engine);
    const int sceneIndex = engine.SceneIndexByName(options.scene);
    if (sceneIndex < 0) return UsageFailure("unknown scene '" + options.scene + "'");
    if (!options.level.empty()) {
        const std::vector<std::string> levels = bc::content::SceneLevelNames(options.scene);
        if (levels.empty()) return UsageFailure("the " + options.scene + " scene has no levels");
        if (std::find(levels.begin(), levels.end(), options.level) == levels.end())
            return UsageFailure("unknown level '" + options.level + "'");
    }
    app.SetStatsProvider(bc::content::CollectStats);
    app.SetAutopilotDriver(bc::content::DriveAutopilot);
    app.SetStateHashExtra(bc::content::HashUnits);
    app.Start();
    // Network time only in a windowed game; headless runs and tests never leave the machine.
    // Recorded and replayed runs keep to the device clock: nothing from outside may steer them.
    bc::NtpDate::Settings().networkEnabled =
        !options.headless && !options.offline && options.recordFile.empty() && options.replayFile.empty();
    if (!options.eventsFile.empty() && !bc::GAInstance::SetEventsFile(options.eventsFile)) return 1;

    auto load = [&] {
        engine.LoadNow(sceneIndex);
        // Until portals lead there, --level walks straight into a fight level at start.
        if (!options.level.empty() && !bc::content::EnterLevel(options.level)) {
            bc::Debug::LogError("the " + options.scene + " scene lacks its level " + options.level);
            return false;
        }
        // An uncaught error saves the game from here on: before, nothing is loaded that a save
        // could keep (it would write the start values over the player's), and in a window the
        // scene is still being built on a thread of its own.
        bc::CrashLog::SetSaveHook(bc::content::SaveNow);
        return true;
    };
    if (!options.headless) return bc::RunWindowed(app, bc::content::CollectStats, load);
    return load() ? app.RunHeadless() : 1;
}
