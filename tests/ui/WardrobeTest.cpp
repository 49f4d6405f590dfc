/*
 * Drives the wardrobe of the real game scene by pressing item cards, then reads the result from
 * the hero: children of his bones, stats, attack mode and animator. A press goes from the card's
 * button through the equipment manager to the hero, and tests step the world between presses
 * because items take time to arrive and to fly back. Other tests cover the faded trip to the
 * wardrobe corner, the keyboard focus, the vignette, the icons and the canvas order. The fixture
 * loads a fresh scene for each test and keeps its saves in a temporary folder.
 */
#include "content/HeroPrefab.h"
#include "content/Levels.h"
#include "content/Scenes.h"
#include "content/Wardrobe.h"
#include "hero/Bow.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerRangeAttack.h"
#include "hero/PlayerStats.h"
#include "hero/Scythe.h"
#include "hero/SwordOneHanded.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "platform/anim/Animator.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/CharacterController.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiNavigator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "support/platform/TestWorld.h"
#include "ui/CanvasesManager.h"
#include "ui/InventoryBlockSection.h"
#include "ui/InventoryEquipmentManager.h"
#include "ui/InventoryTeleportationModule.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

/// The real game scene, at home; the cards' tests show the window first.
class Wardrobe : public ::testing::Test {
protected:
    // Storage is pointed at the temporary folder before the scene loads, so that loading already
    // reads and writes there. The singletons are taken after the first step, when the scene's
    // objects exist.
    void SetUp() override {
        SetPersistentDataPath(folder.Path());
        SaveStore::SetStorageLocation(folder.Path());
        content::RegisterScenes(world.GetEngine());
        world.GetEngine().LoadNow(content::GameScene);
        world.Step();
        hero = &Player::Instance();
        manager = &InventoryEquipmentManager::Instance();
    }
    /// The window shown, so that its cards can be pressed (the trip itself is tested on its own).
    void ShowWindow() {
        CanvasesManager::Instance().SetInventoryWindowState(true);
        world.Step();
    }
    // These settings are process-wide and outlive the fixture, so they are taken off the folder's
    // path before the folder member is destroyed.
    void TearDown() override {
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }

    InventoryBlockSection& Card(const char* name) {
        GameObject* go = world.GetScene().Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->GetComponent<InventoryBlockSection>();
    }
    /// Presses the card's button the way a tap does.
    bool Press(const char* name) { return Card(name).GetButton()->Click(); }
    // Worn items hang under the hero's bones, so the number of children tells what is on him. An
    // item still flying back to its card counts too, which is why tests wait before expecting one.
    size_t ChildrenOf(const char* bone) { return hero->GetTransform().Find(bone)->Children().size(); }
    bool Pressable(const char* name) { return Card(name).GetButton()->Interactable(); }

    // Declared before the world, so it is destroyed after it: the folder is still there while the
    // scene is torn down.
    test::TempFolder folder;
    test::TestWorld world;
    Player* hero = nullptr;
    InventoryEquipmentManager* manager = nullptr;
};

// With the keys alone (the pad's d-pad and face buttons stand for them): the wardrobe opens, its
// cards are reached and pressed, Escape closes it, and the lose window's buttons are reached and pressed.
TEST_F(Wardrobe, KeysAloneWorkTheWindowAndTheLoseWindow) {
    // Installed before the first key press, so that the engine's steps also run the input driver.
    InputDriver::InstallHook(world.GetEngine());
    UiNavigator& nav = UiNavigator::Get();
    // Shared by both windows: 1 after the card is pressed, 2 after the restart button.
    int clicks = 0;
    world.PressKey(Key::E);  // the HUD's wardrobe button
    // Long enough for the fade and the trip to finish, so the focus is read in the open window.
    world.StepSeconds(3.0);
    ASSERT_TRUE(CanvasesManager::Instance().IsInventoryOpen());
    Button* card = nav.Focused();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->GetComponent<InventoryBlockSection>(), nullptr) << "the focus starts on a card";
    world.PressKey(Key::Down);
    Button* next = nav.Focused();
    EXPECT_NE(next, card);
    // Counts presses through an extra listener, so the check holds whichever card the focus moved
    // to.
    next->OnClick.Add(*hero, [&] { ++clicks; });
    world.PressKey(Key::Return);
    EXPECT_EQ(clicks, 1);
    world.PressKey(Key::Escape);
    world.StepSeconds(3.0);
    EXPECT_FALSE(CanvasesManager::Instance().IsInventoryOpen());
    EXPECT_FALSE(world.GetScene().Find("WardrobeWindow")->ActiveInHierarchy());

    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    world.Step();
    PlayerStats& stats = *hero->Stats();
    // Twice the maximum health, so one hit is enough to bring up the lose window.
    stats.TakeDamage(stats.MaxHealth() * 2.0f);
    world.Step();
    ASSERT_TRUE(world.GetScene().Find("LooseWindow")->ActiveInHierarchy());
    EXPECT_EQ(nav.Focused(), world.GetScene().Find("HomeButton")->GetComponent<Button>());
    world.PressKey(Key::Down);
    Button* restart = world.GetScene().Find("RestartButton")->GetComponent<Button>();
    ASSERT_EQ(nav.Focused(), restart);
    restart->OnClick.Add(*hero, [&] { ++clicks; });
    // Return pressed the card above and Space presses this button, so both keys are covered as the
    // press key.
    world.PressKey(Key::Space);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Wardrobe, ABowReplacingAScytheClearsBothGripsAndSwitchesTheMode) {
    ShowWindow();
    namespace b = content::hero_bones;
    ASSERT_TRUE(Press("Scythe"));
    EXPECT_FALSE(Pressable("Scythe"));
    world.StepSeconds(1.6);  // the hands-up gesture ends with the scythe across his body
    ASSERT_TRUE(dynamic_cast<Scythe*>(hero->EquipmentManager()->CurrentWeapon()));
    EXPECT_EQ(ChildrenOf(b::ScytheTwoHandedPoint), 1u);
    EXPECT_TRUE(hero->AttackModule()->MeleeAttack()->Enabled());

    ASSERT_TRUE(Press("Bow"));
    // Longer than the half second in which a replaced item flies back, so the scythe has left the
    // hero when the bones are counted.
    world.StepSeconds(0.6);
    // The scythe can hang at either of two grips, and both must be empty. Checking one alone would
    // miss a scythe left on the other.
    EXPECT_EQ(ChildrenOf(b::ScytheTwoHandedPoint), 0u);
    EXPECT_EQ(ChildrenOf(b::WeaponPoint), 0u);
    EXPECT_EQ(ChildrenOf(b::BowPoint), 1u);
    EXPECT_TRUE(dynamic_cast<Bow*>(hero->EquipmentManager()->CurrentWeapon()));
    // Exactly one attack mode may be on: the bow turns ranged attack on and melee off, the reverse
    // of the state checked with the scythe.
    EXPECT_TRUE(hero->AttackModule()->RangeAttack()->Enabled());
    EXPECT_FALSE(hero->AttackModule()->MeleeAttack()->Enabled());
    EXPECT_EQ(hero->UnitAnimator()->Animator()->RuntimeController(), content::HeroBowController());
    // Weapon cards can be used again once another weapon is taken, unlike armour cards. Only the
    // card of the weapon in hand stays off.
    EXPECT_TRUE(Pressable("Scythe"));
    EXPECT_TRUE(Pressable("Sword"));
    EXPECT_FALSE(Pressable("Bow"));
}

TEST_F(Wardrobe, ASecondHelmReplacesTheFirstAndBothBonusesStay) {
    ShowWindow();
    namespace b = content::hero_bones;
    PlayerStats& stats = *hero->Stats();
    const float before = stats.MaxHealth();
    // Both bonuses are read from the cards, so the expected health follows the game's data when it
    // is retuned.
    const float bonuses = Card("BoneHelm").HpToAdd() + Card("IronHelm").HpToAdd();
    ASSERT_TRUE(Press("BoneHelm"));
    world.StepSeconds(0.4);
    ASSERT_TRUE(Press("IronHelm"));
    EXPECT_EQ(ChildrenOf(b::HelmPoint), 2u);  // the first flies back for 0.5 s
    // Past the half second of the flight back, so only the new helm is left under the bone.
    world.StepSeconds(0.6);
    ASSERT_EQ(ChildrenOf(b::HelmPoint), 1u);
    EXPECT_EQ(hero->GetTransform().Find(b::HelmPoint)->Children()[0]->GetGameObject().Name(), "IronHelm");
    // The bonus belongs to having used the card, not to wearing the item: the bone helm is gone,
    // yet its health stays.
    EXPECT_FLOAT_EQ(stats.MaxHealth(), before + bonuses);
    // His own horns are hidden while a helm is on.
    EXPECT_FALSE(hero->GetTransform().Find(b::Horns)->GetGameObject().ActiveSelf());
    // Armour cards are used once: neither helm card can be pressed again.
    EXPECT_FALSE(Pressable("BoneHelm"));
    EXPECT_FALSE(Pressable("IronHelm"));
}

TEST_F(Wardrobe, TwoCardsOfOneSlotWithinHalfASecondLeaveOnlyTheSecondItem) {
    ShowWindow();
    namespace b = content::hero_bones;
    ASSERT_TRUE(Press("LeatherArmor"));
    // Only a tenth of a second, so the second card is pressed while the first item's animations
    // are still running.
    world.StepSeconds(0.1);
    ASSERT_TRUE(Press("IronArmor"));
    world.StepSeconds(0.6);
    ASSERT_EQ(ChildrenOf(b::ArmorPoint), 1u);
    EXPECT_EQ(hero->GetTransform().Find(b::ArmorPoint)->Children()[0]->GetGameObject().Name(), "IronArmor");
    // The slot's icon, popped in twice, ends at its own size, not where the first pop-in was cut.
    const Transform& worn = *world.GetScene().Find("ArmorSlot")->GetTransform().Find("Worn");
    EXPECT_EQ(worn.LocalScale(), Vector3::One());
}

TEST_F(Wardrobe, BootsAreTwoPiecesAndBothFlashWhenHeIsHit) {
    ShowWindow();
    namespace b = content::hero_bones;
    ASSERT_TRUE(Press("IronBoots"));
    world.StepSeconds(0.5);
    // The bounds-checked at(0) throws when a boot is missing, which fails the test instead of
    // reading past an empty list.
    Renderer* left = hero->GetTransform().Find(b::LeftBootPoint)->Children().at(0)->GetGameObject().GetComponent<Renderer>();
    Renderer* right = hero->GetTransform().Find(b::RightBootPoint)->Children().at(0)->GetGameObject().GetComponent<Renderer>();
    ASSERT_TRUE(left && right);
    const Color worn = left->MaterialColor();
    hero->Stats()->TakeDamage(1.0f);
    world.Step(2);
    EXPECT_NE(left->MaterialColor(), worn);
    EXPECT_NE(right->MaterialColor(), worn);
}

TEST_F(Wardrobe, EachCardGrantsItsBonusOnceHoweverOftenWeaponsAreSwapped) {
    ShowWindow();
    PlayerAttackModule& attack = *hero->AttackModule();
    const float before = attack.Damage();
    // Six presses, three of each weapon. With bonuses s and b the damage must end at before + s +
    // b, not before + 3s + 3b.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Press("Sword"));
        world.StepSeconds(0.6);
        ASSERT_TRUE(Press("Bow"));
        world.StepSeconds(0.6);
    }
    EXPECT_FLOAT_EQ(attack.Damage(), before + Card("Sword").DamageToAdd() + Card("Bow").DamageToAdd());
    // Two weapons in hand never: only the bow is left.
    EXPECT_EQ(hero->GetGameObject().GetComponentsInChildren<WeaponBase>().size(), 1u);
}

TEST_F(Wardrobe, ACardWithNoSuchSlotFailsCleanlyAndStaysPressable) {
    InventoryBlockSection& card = Card("BoneHelm");
    // A copy of the real helm card's setup in which the slot value is out of range, so the slot is
    // the only reason for Equip to refuse it.
    InventoryBlockSection::Config bad{.image = card.SectionImage(), .armorSlot = static_cast<ArmorSLot>(7),
                                      .itemTemplate = card.ItemTemplate(), .button = card.GetButton(), .hpToAdd = 50};
    GameObject& go = world.Create("BadCard");
    auto& broken = go.AddComponent<InventoryBlockSection>();
    auto& button = go.AddComponent<Button>();
    // The broken card gets a button of its own, so the click below reaches it and not the real
    // helm card.
    bad.button = &button;
    broken.Configure(bad);
    const float health = hero->Stats()->MaxHealth();
    // Caught by hand and not with EXPECT_THROW, because the message must also name the slot.
    try {
        manager->Equip(broken);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("slot"), std::string::npos) << e.what();
    }
    // Called directly, Equip lets the exception out. Through the button the card handles it, so
    // the click still returns true and the frame goes on.
    EXPECT_TRUE(button.Click());  // the card catches it
    world.Step();
    EXPECT_TRUE(button.Interactable());
    // The failed attempt must leave no trace: the 50 health is not granted and nothing hangs on
    // the helm bone.
    EXPECT_FLOAT_EQ(hero->Stats()->MaxHealth(), health);
    EXPECT_EQ(hero->GetTransform().Find(content::hero_bones::HelmPoint)->Children().size(), 0u);
}

TEST_F(Wardrobe, TheTripGoesBehindAFadeAndReturnsToTheSameSpotOnce) {
    CanvasesManager& canvases = CanvasesManager::Instance();
    Transform& t = hero->GetTransform();
    t.SetPositionAndRotation({3.0f, 0.0f, 2.0f}, Quaternion::Euler(0, 70, 0));
    world.Step();
    // Read after a step, so this is the place where he has settled and not merely the one he was
    // put at.
    const Vector3 spot = t.Position();
    const Quaternion facing = t.Rotation();
    GameObject* hud = world.GetScene().Find("HUD");
    GameObject* window = world.GetScene().Find("WardrobeWindow");
    ASSERT_TRUE(hud && window);

    canvases.OpenInventoryUI(true);
    canvases.OpenInventoryUI(true);  // a second press during the trip does nothing
    EXPECT_FALSE(hud->ActiveSelf());
    world.StepSeconds(0.27);
    // Fully closed while the play camera is still on: the cut comes after.
    EXPECT_FLOAT_EQ(CameraBrain::Get().ScreenFlash().a, 1.0f);
    EXPECT_EQ(CameraBrain::Get().LiveCamera()->GetGameObject().Name(), "HeroCamera");
    // Another press, now with the screen closed. It must not restart the trip or store his place
    // anew, or the return would not end at the first spot.
    canvases.OpenInventoryUI(true);
    // 0.4 s after the first press: the cut has been made and the window is up.
    world.StepSeconds(0.13);
    EXPECT_TRUE(window->ActiveSelf());
    // His controller is off while he stands in the corner and comes back on with the return below.
    EXPECT_FALSE(hero->GetPlayerMover()->MyController()->Enabled());
    EXPECT_NEAR(t.Position().x, content::WardrobeCornerX, 0.01f);
    // The cut is behind the fade: the wardrobe camera is on at once, with no sweep.
    EXPECT_EQ(CameraBrain::Get().LiveCamera()->GetGameObject().Name(), "WardrobeCamera");
    EXPECT_FALSE(CameraBrain::Get().IsBlending());
    world.StepSeconds(1.0);

    canvases.OpenInventoryUI(false);
    world.StepSeconds(0.5);
    // Compared exactly: he is put back at the stored position and rotation, with no drift allowed.
    EXPECT_EQ(t.Position(), spot);
    EXPECT_EQ(t.Rotation(), facing);
    EXPECT_TRUE(hero->GetPlayerMover()->MyController()->Enabled());
    EXPECT_TRUE(hud->ActiveSelf());
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_EQ(CameraBrain::Get().LiveCamera()->GetGameObject().Name(), "HeroCamera");
    EXPECT_FALSE(CameraBrain::Get().IsBlending());
}

TEST_F(Wardrobe, EveryCardAndSlotShowsAnIconTheGameDrew) {
    // Gathers the icon of each card and the placeholder of the six slots, so that one loop checks
    // them all.
    std::vector<const Image*> icons;
    for (const InventoryBlockSection* card : manager->Sections()) icons.push_back(card->SectionImage());
    for (const char* slot : {"HelmSlot", "ArmorSlot", "BootsSlot", "CapeSlot", "BracersSlot", "WeaponSlot"})
        icons.push_back(world.GetScene().Find(slot)->GetTransform().Find("Placeholder")->GetGameObject().GetComponent<Image>());
    for (const Image* icon : icons) {
        ASSERT_NE(icon, nullptr);
        const SpriteMask* mask = SpriteLibrary::Find(icon->Sprite());
        ASSERT_NE(mask, nullptr) << icon->Sprite();
        int covered = 0;
        // Counts the cells that are more than about half opaque; fainter edge cells are left out.
        for (uint8_t c : mask->coverage) covered += c > 128 ? 1 : 0;
        // A silhouette: neither blank nor a filled square.
        EXPECT_GT(covered, mask->size * mask->size / 10) << icon->Sprite();
        // For a mask of 64 by 64, which has 4096 cells, the covered count must lie above 409 and
        // below 3276.
        EXPECT_LT(covered, mask->size * mask->size * 8 / 10) << icon->Sprite();
    }
    for (const char* sound : {"icon-sound-on", "icon-sound-off", "icon-club"}) EXPECT_NE(SpriteLibrary::Find(sound), nullptr);
}

TEST_F(Wardrobe, AFightsVignetteClosesForTheWardrobeAndComesBackAfter) {
    ASSERT_TRUE(content::EnterLevel(content::FirstCorridorName));
    world.StepSeconds(3.5);
    CanvasesManager& canvases = CanvasesManager::Instance();
    ASSERT_TRUE(canvases.IsVignettaActive());
    canvases.OpenInventoryUI(true);
    // The vignette is given time to close here, while after the return a single step must be
    // enough to bring it back.
    world.StepSeconds(3.5);
    EXPECT_FALSE(canvases.IsVignettaActive());
    canvases.OpenInventoryUI(false);
    world.Step();
    EXPECT_TRUE(canvases.IsVignettaActive());
}

TEST_F(Wardrobe, TheWindowLiesAboveTheHudAndBelowTheLoseWindow) {
    // A higher sort order lies on top, so the three canvases must be strictly ordered: HUD,
    // wardrobe window, lose screen.
    const auto order = [&](const char* name) {
        return world.GetScene().Find(name)->GetComponent<Canvas>()->SortOrder();
    };
    EXPECT_GT(order("WardrobeWindow"), order("HUD"));
    EXPECT_LT(order("WardrobeWindow"), order("LoseScreen"));
}

}  // namespace
}  // namespace bc
