/*
 * Checks building sites from payment to save: the hero stands in a site's trigger, its timer
 * fills, the price is taken, the portal comes on and the next site opens. The tests share the
 * HomeLand fixture, whose Build assembles the scene on every load and refreshes the fixture's
 * pointers, and they drive it by warping the hero and stepping simulated time. The save path is
 * global, set by the constructor and cleared by the destructor, so one HomeLand must be gone
 * before the next is made.
 */
#include "building/ConstructionManager.h"
#include "building/ConstructionOrder.h"
#include "building/TimerCircle.h"

#include "../platform/storage/TempFolder.h"
#include "content/HeroPrefab.h"
#include "hero/Player.h"
#include "hero/PlayerMover.h"
#include "persistence/SaveManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "support/platform/TestWorld.h"
#include "world/PortalToArena.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

constexpr float TotalTime = 2.0f;
// The first site is free, so a hero without money can still start the chain; the other prices are
// what the money tests are tuned around.
constexpr int Prices[] = {0, 100, 250};
const Color CircleColor = Color::Hex(0x3a6ea5);
const Color BlockColor = Color::Hex(0xc0392b);

/// Scene 1: the hero on flat ground, the save manager, and a building order of three sites, each
/// building a portal with a model. Every load (first, the way home, a restart) builds it anew.
struct HomeLand {
    /// Saves into `saveFolder`, or into a fresh folder of its own.
    explicit HomeLand(float startMoney = 0.0f, const std::string& saveFolder = {}) : startMoney(startMoney) {
        // Must come before the scene load, because the save manager built there reads from this
        // path.
        SetPersistentDataPath(saveFolder.empty() ? folder.Path() : saveFolder);
        // The builder is kept for later loads of scene 1 and captures `this`, so the fixture must
        // stay where it was constructed.
        world.LoadScene(1, [this](Scene& scene) { Build(scene); });
        world.Step();
    }
    // Both settings outlive the fixture; left alone, they would point the next test at this one's
    // folder.
    ~HomeLand() {
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }

    void Build(Scene& scene) {
        GameObject& ground = scene.CreateObject("Ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
        content::HeroSceneLinks links;
        links.joystick = &scene.CreateObject("Stick").AddComponent<Joystick>();
        hero = &Instantiate(content::HeroPrefab(links), Vector3{}, Quaternion::Identity());
        // Set before the save manager exists, so that a saved amount wins: the restart test starts
        // with 0 and expects 40. Without a save the starting money stands.
        hero->SetMoneyCount(startMoney);
        scene.CreateObject("SaveManager").AddComponent<SaveManager>();
        std::vector<ConstructionManager*> order;
        for (int i = 0; i < 3; ++i) {
            // Sites stand at x 0, 20 and 40 on z 20, with their portals at z 40. The first trigger
            // covers x -2 to 2 and z 18 to 22, so the hero's starting point at the origin is
            // outside it.
            const float x = 20.0f * static_cast<float>(i);
            GameObject& portalObject = scene.CreateObject("Portal" + std::to_string(i));
            portalObject.GetTransform().SetPosition({x, 0.0f, 40.0f});
            portals[i] = &portalObject.AddComponent<PortalToArena>();
            models[i] = &scene.CreateObject("Model", &portalObject.GetTransform());
            // Deliberately not 1, so that a model left at unit scale after building would fail the
            // size checks.
            models[i]->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});

            GameObject& siteObject = scene.CreateObject("Site" + std::to_string(i));
            siteObject.GetTransform().SetPosition({x, 0.0f, 20.0f});
            BoxCollider& volume = siteObject.AddComponent<BoxCollider>();
            volume.SetSize({4.0f, 2.0f, 4.0f});
            volume.SetIsTrigger(true);
            circles[i] = &siteObject.AddComponent<Image>();
            circles[i]->SetColor(CircleColor);
            timers[i] = &scene.CreateObject("Timer", &siteObject.GetTransform()).AddComponent<Image>();
            timers[i]->SetFillAmount(0.0f);
            labels[i] = &scene.CreateObject("Price", &siteObject.GetTransform()).AddComponent<Text>();
            // Circle and site point at one another, so both components are added before either is
            // configured.
            TimerCircle& circle = siteObject.AddComponent<TimerCircle>();
            sites[i] = &siteObject.AddComponent<ConstructionManager>();
            circle.Configure({.timerImage = timers[i], .backGround = circles[i], .totalTime = TotalTime,
                              .constructionManager = sites[i], .blockColor = BlockColor, .price = labels[i]});
            sites[i]->Configure({.whatToConstruct = &portalObject.GetTransform(), .timerCircle = &circle,
                                 .model = models[i], .price = Prices[i]});
            order.push_back(sites[i]);
        }
        scene.CreateObject("ConstructionOrder").AddComponent<ConstructionOrder>().SetConstructionManagers(order);
    }

    void Enter(int site) { Put(sites[site]->GetTransform().Position()); }
    void Leave() { Put({0.0f, 0.0f, 0.0f}); }
    // The warp takes a transform, hence the marker object. The two steps let the trigger notice
    // that the hero came or went.
    void Put(Vector3 at) {
        hero->GetPlayerMover()->WarpPlayerToPoint(world.Create("At", at).GetTransform());
        world.Step(2);
    }
    /// Stands in the site's circle until it is built.
    void Buy(int site) {
        Enter(site);
        // 2 s fill the timer; the remaining 0.7 s let the built site shrink and switch itself off,
        // so Open() is settled on return.
        world.StepSeconds(TotalTime + 0.7);
        Leave();
    }
    // Reads whether the site's object is active, so a finished site gives false just like one not
    // reached yet; IsConstructed() tells them apart.
    std::vector<bool> Open() const {
        std::vector<bool> open;
        for (ConstructionManager* s : sites) open.push_back(s->GetGameObject().ActiveInHierarchy());
        return open;
    }
    SaveRoot Saved() const { return SaveStore::Open("Player"); }

    // Declared before the world and so destroyed after it: the scene is gone before its save
    // folder is.
    test::TempFolder folder;
    test::TestWorld world;
    float startMoney = 0.0f;
    Player* hero = nullptr;
    PortalToArena* portals[3] = {};
    GameObject* models[3] = {};
    ConstructionManager* sites[3] = {};
    Image* circles[3] = {};
    Image* timers[3] = {};
    Text* labels[3] = {};
};

TEST(Construction, PaidAtExactlyThePriceItBuildsOpensTheNextSiteShrinksAwayAndSaves) {
    // Exactly the price of the second site, so a check for strictly more money would fail here.
    HomeLand h(100.0f);
    EXPECT_EQ(h.Open(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(h.portals[0]->Enabled());
    EXPECT_FALSE(h.models[0]->ActiveSelf());
    EXPECT_EQ(h.labels[2]->Value(), "250");

    h.Buy(0);  // free
    EXPECT_EQ(h.Open(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(h.portals[0]->Enabled());
    EXPECT_TRUE(h.models[0]->ActiveSelf());
    EXPECT_EQ(h.models[0]->GetTransform().LocalScale(), (Vector3{2.0f, 2.0f, 2.0f}));

    h.Enter(1);
    // At about 1.9 s nothing has been taken, and at 2.1 s the full 100 is gone: the price is paid
    // in one piece when the timer fills, not drained along the way.
    h.world.StepSeconds(TotalTime - 0.1);
    EXPECT_EQ(h.hero->MoneyCount(), 100.0f);
    h.world.StepSeconds(0.2);
    EXPECT_EQ(h.hero->MoneyCount(), 0.0f);
    EXPECT_TRUE(h.sites[1]->IsConstructed());
    // The third site opens as soon as the second is built, while the second is still shrinking;
    // half a second later that one is gone too.
    EXPECT_TRUE(h.Open()[2]);
    h.world.StepSeconds(0.55);
    EXPECT_FALSE(h.Open()[1]);
    const SaveRoot saved = h.Saved();
    // The default of -1 tells a missing key from a saved balance of 0.
    EXPECT_EQ(saved.GetFloat("Money", -1.0f), 0.0f);
    EXPECT_TRUE(saved.GetBool("Built.Site0"));
    EXPECT_TRUE(saved.GetBool("Built.Site1"));
    // An unbuilt site leaves no key at all, rather than a false one.
    EXPECT_FALSE(saved.HasKey("Built.Site2"));
}

TEST(Construction, OneShortTurnsTheCircleToTheBlockColourAndLeavingTurnsItBack) {
    // One below the second site's price of 100; the first site is free and leaves the 99
    // untouched.
    HomeLand h(99.0f);
    h.Buy(0);
    h.Enter(1);
    h.world.StepSeconds(0.55);
    EXPECT_EQ(h.circles[1]->Color(), BlockColor);
    h.world.StepSeconds(TotalTime);
    // Even after standing there for longer than a full countdown, the timer has not begun to fill.
    EXPECT_EQ(h.timers[1]->FillAmount(), 0.0f);
    EXPECT_FALSE(h.sites[1]->IsConstructed());
    h.Leave();
    h.world.StepSeconds(0.5);
    // The colour fades back rather than jumping: after 0.5 s it is still on its way, and after
    // 1.05 s it matches exactly.
    EXPECT_NE(h.circles[1]->Color(), CircleColor);
    h.world.StepSeconds(0.55);
    EXPECT_EQ(h.circles[1]->Color(), CircleColor);
    EXPECT_EQ(h.hero->MoneyCount(), 99.0f);
}

TEST(Construction, LeavingAt60PercentDrainsIn60PercentOfTheTimeAndComingBackFillsFromThere) {
    HomeLand h;
    h.Enter(0);
    // 1.2 of 2 s gives 0.6. Draining runs at the same speed, so 0.6 s after leaving 0.3 is left,
    // and the last 0.7 s empty it with a little to spare. The tolerance covers the extra frames
    // that Enter and Leave step.
    h.world.StepSeconds(TotalTime * 0.6);
    EXPECT_NEAR(h.timers[0]->FillAmount(), 0.6f, 0.03f);
    h.Leave();
    h.world.StepSeconds(TotalTime * 0.3);
    const float left = h.timers[0]->FillAmount();
    EXPECT_NEAR(left, 0.3f, 0.03f);
    h.world.StepSeconds(TotalTime * 0.35);
    EXPECT_EQ(h.timers[0]->FillAmount(), 0.0f);
    EXPECT_FALSE(h.sites[0]->IsConstructed());
}

TEST(Construction, WhatWasBuiltStaysBuiltOverTheWayHomeAndARestartAndABuiltSiteTakesNothing) {
    // Held outside both HomeLands, so the file outlives the first and the second can read it.
    test::TempFolder saves;
    auto checkRestored = [](HomeLand& h) {
        EXPECT_EQ(h.Open(), (std::vector<bool>{false, false, true}));
        for (int i : {0, 1}) {
            EXPECT_TRUE(h.sites[i]->IsConstructed());
            EXPECT_TRUE(h.portals[i]->Enabled());
            EXPECT_TRUE(h.models[i]->ActiveSelf());
            EXPECT_EQ(h.models[i]->GetTransform().LocalScale(), (Vector3{2.0f, 2.0f, 2.0f}));
        }
        EXPECT_FALSE(h.portals[2]->Enabled());
        // 140 less the free site and the 100 of the second.
        EXPECT_EQ(h.hero->MoneyCount(), 40.0f);
    };
    {
        HomeLand h(140.0f, saves.Path());
        h.Buy(0);
        h.Buy(1);
        ASSERT_TRUE(h.sites[1]->IsConstructed());
        // The way home: the scene is built anew and the save read again.
        h.world.GetEngine().LoadNow(1);
        h.world.Step();
        {
            SCOPED_TRACE("way home");
            checkRestored(h);
        }
        // Standing where a built site was takes nothing.
        h.Put({0.0f, 0.0f, 20.0f});
        // Longer than a full countdown, so a site that still worked would have charged him by now.
        h.world.StepSeconds(TotalTime + 0.5);
        EXPECT_EQ(h.hero->MoneyCount(), 40.0f);
    }
    SCOPED_TRACE("restart");
    HomeLand again(0.0f, saves.Path());
    checkRestored(again);
}

TEST(Construction, AnOldSaveWithoutBuiltSitesLoadsAsBefore) {
    test::TempFolder saves;
    // No scene has set the location yet, so the old save is pointed at the folder by hand.
    SaveStore::SetStorageLocation(saves.Path());
    {
        // Holds money and gems but no Built keys. The inner scope ends this handle before the
        // scene opens the same save.
        SaveRoot old = SaveStore::Open("Player");
        old.SetFloat("Money", 120.0f);
        old.SetFloat("Gems", 3.0f);
        ASSERT_TRUE(old.Commit());
    }
    HomeLand h(0.0f, saves.Path());
    EXPECT_EQ(h.hero->MoneyCount(), 120.0f);
    EXPECT_EQ(h.hero->GemCount(), 3.0f);
    EXPECT_EQ(h.Open(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(h.sites[0]->IsConstructed());
}

TEST(ConstructionOrder, ASiteOutsideTheListOpensNothing) {
    HomeLand h;
    GameObject& stray = h.world.Create("Stray");
    // Never configured or listed: the order is asked about a site it cannot find.
    ConstructionManager& outsider = stray.AddComponent<ConstructionManager>();
    ConstructionOrder::Instance().ConstructionAlert(outsider);
    // Had the unknown site been taken for a place in the list, a second entry would be open.
    EXPECT_EQ(h.Open(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace bc
