#include "content/Scenes.h"

#include "content/GameScene.h"
#include "hero/Player.h"

namespace bc::content {

void RegisterScenes(Engine& engine) { engine.RegisterScene(GameScene, "game", BuildGameScene); }

std::vector<StatValue> CollectStats() {
    std::vector<StatValue> out;
    if (Player* p = Player::InstanceIfAny()) {
        out.push_back({"money", p->MoneyCount()});
        out.push_back({"gems", p->GemCount()});
    }
    return out;
}

}  // namespace bc::content
