#pragma once

#include "content/HeroPrefab.h"
#include "content/Layers.h"
#include "content/ResourcePrefabs.h"
#include "content/SceneKit.h"
#include "hero/Player.h"
#include "hero/PlayerHarvestModule.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavWorld.h"
#include "platform/ui/Joystick.h"
#include "resources/HarvestableUnitBase.h"
#include "hero/PlayerNonRotatingTransformObject.h"
#include "resources/ResourceUnit.h"
#include "support/platform/TestWorld.h"

#include <vector>

namespace bc::test {

/// The real hero (with his digging and collecting parts) on the real ground, the game's layer
/// matrix, his follow point and a stick to steer him.
struct ResourceWorld {
    explicit ResourceWorld(uint32_t seed = 1, Vector3 heroAt = {}) : world(seed) {
        world.Build([&](Scene& scene) {
            content::ApplyLayerMatrix();
            content::WalkableGround(scene, nullptr, 80.0f, 80.0f, Color::White());
            joystick = &scene.CreateObject("Stick").AddComponent<Joystick>();
            content::HeroSceneLinks links;
            links.joystick = joystick;
            hero = &Instantiate(content::HeroPrefab(links), heroAt, Quaternion::Identity());
            scene.CreateObject("PlayerNonRotatingTransformObject").AddComponent<PlayerNonRotatingTransformObject>();
        });
        world.GetEngine().GetService<NavWorld>().BuildAll();
        world.Step();
    }
    PlayerHarvestModule& Digging() { return *hero->HarvestModule(); }
    /// Every resource pickup in the scene.
    std::vector<ResourceUnit*> Pickups() { return world.GetScene().FindObjectsOfType<ResourceUnit>(false); }

    TestWorld world;
    Joystick* joystick = nullptr;
    Player* hero = nullptr;
};

}  // namespace bc::test
