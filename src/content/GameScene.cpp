#include "content/GameScene.h"

#include "hero/ObjectsDestroyer.h"
#include "hero/Player.h"
#include "platform/ui/Text.h"

namespace bc::content {

namespace {

Text& MakeCounter(Scene& scene, Transform& hud, const char* name) {
    GameObject& go = scene.CreateObject(name, &hud);
    return go.AddComponent<Text>();
}

}  // namespace

void BuildGameScene(Scene& scene) {
    GameObject& managers = scene.CreateObject("Managers");
    scene.CreateObject("ObjectsDestroyer", &managers.GetTransform()).AddComponent<ObjectsDestroyer>();

    GameObject& hud = scene.CreateObject("HUD");
    Text& gems = MakeCounter(scene, hud.GetTransform(), "GemCounter");
    Text& money = MakeCounter(scene, hud.GetTransform(), "MoneyCounter");

    GameObject& hero = scene.CreateObject("Hero");
    hero.SetTag("Player");
    Player& player = hero.AddComponent<Player>();
    player.Configure(Player::Modules{}, &money, &gems, 0.0f, 0.0f);
}

}  // namespace bc::content
