#include "content/Scenes.h"

#include "content/Gallery.h"
#include "content/GameScene.h"
#include "hero/Player.h"

namespace bc::content {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene(GameScene, "game", BuildGameScene);
    engine.RegisterScene(10, "gallery", BuildGallery);
    engine.RegisterScene(11, "gallery-stress", BuildGalleryStress);
}

std::vector<StatValue> CollectStats() {
    std::vector<StatValue> out;
    if (Player* p = Player::InstanceIfAny()) {
        out.push_back({"money", p->MoneyCount()});
        out.push_back({"gems", p->GemCount()});
    }
    return out;
}

}  // namespace bc::content
