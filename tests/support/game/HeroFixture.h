#pragma once

#include "hero/Player.h"
#include "hero/PlayerDamageIndication.h"
#include "hero/PlayerStats.h"
#include "platform/graphics/Renderer.h"
#include "platform/ui/ProgressBar.h"
#include "support/platform/TestWorld.h"

namespace bc::test {

/// A hero with just his health parts: the hub, health with its bar, the hit flash on a body.
/// Not the game's hero on purpose: without his movement, weapons and attack he neither walks nor
/// fights back, so what enemies do to him is seen alone.
struct HeroHealthRig {
    static constexpr Color BodyColor{0.3f, 0.1f, 0.4f, 1.0f};

    explicit HeroHealthRig(TestWorld& world, bool immune = false) {
        world.Build([&](Scene& scene) {
            GameObject& hero = scene.CreateObject("Hero");
            player = &hero.AddComponent<Player>();
            stats = &hero.AddComponent<PlayerStats>();
            flash = &hero.AddComponent<PlayerDamageIndication>();
            GameObject& bodyObject = scene.CreateObject("Body", &hero.GetTransform());
            body = &bodyObject.AddComponent<Renderer>();
            body->SetMaterialColor(BodyColor);
            GameObject& barObject = scene.CreateObject("HealthBar");
            bar = &barObject.AddComponent<ProgressBar>();
            Player::Modules modules;
            modules.stats = stats;
            modules.damageIndication = flash;
            player->Configure({.modules = modules});
            stats->Configure({.player = player, .hpSlider = bar, .defaultMaxHealth = 250.0f, .isImmuneToDamage = immune});
            flash->Configure(body);
        });
        world.Step();  // Start: full health, the body colour recorded
    }

    Player* player = nullptr;
    PlayerStats* stats = nullptr;
    PlayerDamageIndication* flash = nullptr;
    Renderer* body = nullptr;
    ProgressBar* bar = nullptr;
};

}  // namespace bc::test
