#include "platform/app/App.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace bc {
namespace {

struct Counts {
    int spaceDowns = 0, spaceUps = 0, clicks = 0, focusLosses = 0;
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "{space downs " << c.spaceDowns << ", ups " << c.spaceUps << ", clicks " << c.clicks << ", focus losses "
               << c.focusLosses << "}";
}
Counts g_counts;

class KeyCounter : public Component {
public:
    void Update() override {
        if (Input::GetKeyDown(Key::Space)) ++g_counts.spaceDowns;
        if (Input::GetKeyUp(Key::Space)) ++g_counts.spaceUps;
    }
    void OnApplicationFocus(bool focused) override {
        if (!focused) ++g_counts.focusLosses;
    }
};

// A screen with a 200x100 button in the middle of 1280x720, and the key counter.
void BuildScreen(Scene& scene) {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& go = scene.CreateObject("Button", &canvas.GetTransform());
    go.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    go.AddComponent<Image>();
    go.AddComponent<Button>().OnClick.Add([] { ++g_counts.clicks; });
    scene.CreateObject("Counter").AddComponent<KeyCounter>();
}

// Runs 100 frames of the screen, live (with `poll` as the window's events) or from `replay`.
Counts RunScreen(const std::string& dir, const std::string& record, Replay* replay, std::function<void(App&, uint64_t)> poll) {
    g_counts = {};
    Input::Reset();
    AppOptions o;
    o.headless = true;
    o.seed = 5;
    o.dataDir = dir;
    o.recordFile = record;
    App app(o);
    if (replay) app.SetReplay(*replay);
    app.GetEngine().RegisterScene(1, "screen", BuildScreen);
    app.Start();
    app.GetEngine().LoadNow(1);
    App* a = &app;
    app.InstallInputHook([a, poll] {
        if (poll) poll(*a, a->GetEngine().FrameCount());
    });
    for (int i = 0; i < 100 && !app.QuitRequested(); ++i) app.Frame(1.0f / 60.0f);
    EXPECT_TRUE(app.Quit());
    app.GetEngine().SetInputHook({});
    return g_counts;
}

}  // namespace

// What the window delivers inside one frame comes back in the same frame: a key pressed and
// released between two frames, a press and release of the mouse on a button, a focus loss.
TEST(ReplayRun, TheRecordedInputDrivesTheReplayAsItDidTheRun) {
    const std::string dir = std::filesystem::temp_directory_path() / ("bonecall-replay-run-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string file = dir + ".rep";
    const Counts live = RunScreen(dir, file, nullptr, [](App& app, uint64_t frame) {
        UiInput& ui = UiInput::Get();
        switch (frame) {
        case 3: Input::SetKey(Key::Space, true); Input::SetKey(Key::Space, false); break;
        case 5: ui.SetScreenSize(1280, 720); ui.PointerDown(640, 360); break;
        case 6: ui.PointerUp(645, 362); break;
        case 8: Input::SetKey(Key::Space, true); break;
        case 40: Input::SetKey(Key::Space, false); break;
        case 50: ui.PointerDown(10, 10); ui.PointerUp(640, 360); app.SendApplicationFocus(false); break;
        default: break;
        }
    });
    EXPECT_EQ(live, (Counts{2, 2, 1, 1}));

    Replay replay;
    std::string error;
    ASSERT_TRUE(Replay::Load(file, replay, error)) << error;
    EXPECT_EQ(replay.frames.size(), 100u);
    EXPECT_TRUE(replay.complete);
    // The window's focus changes during a replay are the recording's, not the player's.
    const Counts replayed = RunScreen(dir, "", &replay, [](App& app, uint64_t) { app.SendApplicationFocus(false); });
    EXPECT_EQ(replayed, live);
    std::filesystem::remove_all(dir);
    std::filesystem::remove(file);
}

}  // namespace bc
