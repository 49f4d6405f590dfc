#include "content/Services.h"

#include "content/SceneKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/FBInitializer.h"
#include "services/GAInstance.h"
#include "services/NtpDate.h"
#include "services/Sounds.h"
#include "services/TimeManager.h"
#include "world/MusicDirector.h"

namespace bc::content {

void BuildServices(Scene& scene, Transform& managers, Transform& hud) {
    // Under the three counters at the top left: the bottom corners stay free for the overlay.
    RectTransform& labelRect =
        UiElement(scene, "TimeLabel", hud, {0.0f, 1.0f}, {0.0f, 1.0f}, {20.0f, -200.0f}, {330.0f, 28.0f});
    Text& label = labelRect.GetGameObject().AddComponent<Text>();
    label.SetFontSize(24.0f);
    label.SetBestFit(true);
    label.SetColor(Color(1.0f, 1.0f, 1.0f, 0.7f));

    NtpDate& clock = scene.CreateObject("NtpDate", &managers).AddComponent<NtpDate>();
    scene.CreateObject("TimeManager", &managers).AddComponent<TimeManager>().Configure(&clock, &label);

    // Kept across loads, so it must be a root; a reloaded scene's copy removes itself.
    scene.CreateObject("GAInstance").AddComponent<GAInstance>();
    scene.CreateObject("FBInitializer", &managers).AddComponent<FBInitializer>();

    GameObject& sounds = scene.CreateObject("Sounds", &managers);
    auto& win = scene.CreateObject("Win", &sounds.GetTransform()).AddComponent<AudioSource>();
    win.SetClip("win");
    auto& lose = scene.CreateObject("Lose", &sounds.GetTransform()).AddComponent<AudioSource>();
    lose.SetClip("lose");
    sounds.AddComponent<Sounds>().Configure(&win, &lose);
    sounds.AddComponent<MusicDirector>();
}

}  // namespace bc::content
