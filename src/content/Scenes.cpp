/*
 * Ties each scene index and name to the function that builds it, and reads a running game from
 * outside. CollectStats, HashUnits and SaveNow keep no state of their own: they look up whatever
 * exists at the moment of the call, through InstanceIfAny or a search by type, and pass over a
 * hero, spawner or save manager that is absent. HashUnits takes its scene from the current engine,
 * so an engine must be running by then.
 */
#include "content/Scenes.h"

#include "content/ArenaScene.h"
#include "content/FightScene.h"
#include "content/Gallery.h"
#include "content/GameScene.h"
#include "content/Levels.h"
#include "content/PassPilot.h"
#include "content/ShowcaseScene.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"
#include "persistence/SaveManager.h"
#include "resources/ResourceTally.h"
#include "world/LevelBase.h"
#include "world/LevelSwitcherManager.h"

namespace bc::content {

void RegisterScenes(Engine& engine) {
    engine.RegisterScene(GameScene, "game", BuildGameScene);
    // Scripted necromancy scenes: Space raises skeletons, Q sends one leaping to its end.
    engine.RegisterScene(ShowcaseScene, "showcase", BuildShowcaseScene);
    engine.RegisterScene(GalleryScene, "gallery", BuildGallery);
    engine.RegisterScene(GalleryStressScene, "gallery-stress", BuildGalleryStress);
    // The development fight: every enemy kind against the armed hero.
    engine.RegisterScene(FightScene, "fight", BuildFightScene);
    // The same arena with 200 enemies around an immune hero from the start: the frame-rate bench.
    engine.RegisterScene(FightHordeScene, "fight-horde", [](Scene& scene) {
        // The arena comes first because building it yields the hero; the crowd and the immunity
        // are then laid over a finished fight.
        Player& hero = BuildFightScene(scene);
        PopulateFight(200, 17.0f);
        // This config names just two fields, so the others take their defaults here whatever
        // BuildFightScene had configured before.
        hero.Stats()->Configure({.player = &hero, .isImmuneToDamage = true});
    });
    // The endless arena on its own: ground that grows around the hero and goes far behind him.
    engine.RegisterScene(ArenaScene, "arena", BuildArenaScene);
}

std::vector<std::string> SceneLevelNames(const std::string& sceneName) {
    // The literal must match the name given to RegisterScene for GameScene; a name that differs
    // falls through to the empty list.
    if (sceneName == "game") return {FirstCorridorName, SecondCorridorName, ThirdCorridorName};
    return {};
}

std::vector<StatValue> CollectStats() {
    std::vector<StatValue> out;
    // Without a hero these entries are left out of the list rather than reported as zero, so a
    // reader must not rely on their position.
    if (Player* p = Player::InstanceIfAny()) {
        out.push_back({"money", p->MoneyCount()});
        out.push_back({"gems", p->GemCount()});
        if (PlayerStats* stats = p->Stats()) {
            out.push_back({"heroHealth", stats->CurrentHealth()});
            out.push_back({"heroDead", stats->IsDead() ? 1.0 : 0.0});
        }
        if (const PlayerSummonedManager* roster = p->PlayerSummonedManager()) {
            out.push_back({"minionsListed", double(roster->SummonedList().size())});
            out.push_back({"minionsLiving", double(roster->LivingCount())});
            out.push_back({"minionsRisen", double(roster->RisenCount())});
            out.push_back({"minionsSlain", double(roster->SlainCount())});
            out.push_back({"minionKills", double(roster->MinionKills())});
            out.push_back({"minionLongestAwaySeconds", double(roster->LongestTimeAway())});
        }
    }
    if (EnemySpawner* spawner = EnemySpawner::InstanceIfAny()) {
        out.push_back({"enemiesLiving", double(spawner->GetCreatedEnemiesList().size())});
        out.push_back({"kills", double(spawner->KilledCount())});
    }
    // Until the resource loop first counts something there is no tally: every figure is 0.
    const ResourceTally* tally = ResourceTally::InstanceIfAny();
    // Takes a pointer to a counter of the tally, so one lambda serves the six figures below:
    // &ResourceTally::partsDropped with a count of 7 gives 7.0, and with no tally gives 0.0.
    const auto figure = [tally](int ResourceTally::*count) { return tally ? double(tally->*count) : 0.0; };
    out.push_back({"depositsHarvested", figure(&ResourceTally::depositsHarvested)});
    out.push_back({"partsDropped", figure(&ResourceTally::partsDropped)});
    out.push_back({"pickupsCollected", figure(&ResourceTally::pickupsCollected)});
    out.push_back({"moneyPiecesDropped", figure(&ResourceTally::moneyPiecesDropped)});
    out.push_back({"magnetsDropped", figure(&ResourceTally::magnetsDropped)});
    out.push_back({"magnetsCollected", figure(&ResourceTally::magnetsCollected)});
    const LevelSwitcherManager* levels = LevelSwitcherManager::InstanceIfAny();
    const LevelBase* level = levels ? levels->CurrentLevel() : nullptr;
    // The level is reported as text with a placeholder number of 0. "home" covers both the lack of
    // a level switcher and a switcher with no current level.
    out.push_back({"currentLevel", 0.0, level ? level->GetGameObject().Name() : "home"});
    AppendPassStats(out);
    return out;
}

void HashUnits(StateHasher& hash) {
    Scene& scene = Engine::Current().GetScene();
    // The order is part of the result: enemies first, then minions. Swapping the loops would
    // change the hash of an identical run.
    for (const EnemyBase* e : scene.FindObjectsOfType<EnemyBase>()) hash.F32(e->CurrentHp());
    for (const SummonedBase* m : scene.FindObjectsOfType<SummonedBase>()) hash.F32(m->CurrentHp());
}

void SaveNow() {
    if (SaveManager* saves = SaveManager::InstanceIfAny()) saves->SaveAll();
}

}  // namespace bc::content
