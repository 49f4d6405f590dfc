/*
 * Assembles the objects of a pass: ground circles with timers, portal arches, barrier fences and
 * the home land's construction sites. Every circle comes from one helper, which gives it a trigger
 * box, a disc and an empty ring; a wait area or a construction timer is then added to the same
 * object. At a home site the portal, circle and manager are all created first and then configured
 * with pointers to one another.
 */
#include "content/Passage.h"

#include "building/ConstructionManager.h"
#include "building/ConstructionOrder.h"
#include "building/TimerCircle.h"
#include "content/Layers.h"
#include "content/Parts.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/WorldCircle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "world/Barrier.h"
#include "world/CorridorLevel.h"
#include "world/ExitPortal.h"
#include "world/PlayerWaitArea.h"
#include "world/PortalToArena.h"

#include <string>

namespace bc::content {

namespace {

constexpr float PortalWaitSeconds = 3.0f;
constexpr float ExitWaitSeconds = 2.5f;
// The fill time does not depend on the price: the free site and the one for 120 both get these 2
// seconds.
constexpr float SiteFillSeconds = 2.0f;
constexpr float WaitAreaRadius = 2.2f;
constexpr float SiteRadius = 1.8f;

const Color ArchStone = Color::Hex(0x4a4453);
const Color PortalViolet = Color::Hex(0xa46bff);
// These alphas are for the discs alone: WaitAreaRing keeps the hue but gives the timer ring an
// alpha of 0.95, so progress stands out against the faint disc.
const Color WaitAreaTint = Color(0.55f, 0.35f, 0.95f, 0.35f);
const Color ExitAreaTint = Color(0.35f, 0.85f, 0.6f, 0.35f);
const Color SiteTint = Color(0.95f, 0.82f, 0.35f, 0.45f);
const Color SiteBlocked = Color(0.85f, 0.2f, 0.2f, 0.6f);
const Color FenceBone = Color::Hex(0xbfb39a);
const Color PriceGold = Color::Hex(0xffe27a);

// The home land's sites, in building order: the corridors one after another, cheap enough that
// a pass or two in the corridor before pays for the next.
constexpr int SitePrices[] = {0, 40, 120};
// Where each portal stands at home (the circle lies in front of it, towards the spawn place).
constexpr Vector3 PortalPlaces[] = {{0.0f, 0.0f, 7.5f}, {-6.5f, 0.0f, 12.5f}, {3.5f, 0.0f, 21.0f}};

/// A ground circle with a radial timer ring over its rim: the object carries the disc (an image
/// drawn by a world circle), its child "Timer" the ring.
struct Circle {
    GameObject* object = nullptr;
    Image* disc = nullptr;
    Image* timer = nullptr;
};

Circle GroundCircle(Scene& scene, const char* name, Transform* parent, Vector3 localPosition, float radius, Color color,
                    Color ringColor) {
    Circle c;
    c.object = &ChildAt(scene, name, parent, localPosition);
    // On the layer of volumes that wait for the hero alone: units crowding through make no pairs.
    c.object->SetLayer(layers::SpawnVolumes);
    // The box is 1.6 radii wide. A radius of 2.2 gives half sides of 1.76, inside the rim, and
    // corners about 2.49 out, just past it. With its centre at height 1 and a height of 2 it
    // stands on the ground.
    BoxCollider& volume = c.object->AddComponent<BoxCollider>();
    volume.SetIsTrigger(true);
    volume.SetCenter({0.0f, 1.0f, 0.0f});
    volume.SetSize({radius * 1.6f, 2.0f, radius * 1.6f});
    c.disc = &c.object->AddComponent<Image>();
    c.disc->SetColor(color);
    WorldCircle& discShape = c.object->AddComponent<WorldCircle>();
    discShape.SetRadius(radius);
    GameObject& ring = ChildAt(*c.object, "Timer", {});
    c.timer = &ring.AddComponent<Image>();
    c.timer->SetColor(ringColor);
    c.timer->SetFillMethod(FillMethod::Radial360);
    c.timer->SetFillAmount(0.0f);
    WorldCircle& ringShape = ring.AddComponent<WorldCircle>();
    ringShape.SetRadius(radius);
    ringShape.SetInnerFraction(0.78f);
    ringShape.SetHeightOffset(0.035f);
    return c;
}

/// A slow violet swirl rising in a portal's arch.
Template<ParticleSystem> SwirlParticles() {
    // Loops and starts by itself, so nobody has to play it. At 40 a second and lives of 0.8 to 1.4
    // s, some 32 to 56 particles are in the air at once.
    ParticleSettings s;
    s.duration = 1.0f;
    s.looping = true;
    s.playOnAwake = true;
    s.rateOverTime = 40.0f;
    s.startLifetime = {0.8f, 1.4f};
    s.startSpeed = {0.3f, 0.9f};
    s.startSize = {0.15f, 0.35f};
    s.startColor = PortalViolet;
    s.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    s.sizeOverLifetimeEnd = 0.3f;
    s.shapeRadius = 0.9f;
    return ParticleEffect("Swirl", s);
}

Template<ParticleSystem> BurstParticles(Color color) {
    // Stays silent until something plays it, then throws 50 particles at time 0. It serves both
    // the exit portal's teleport and the sites' build effect.
    ParticleSettings s;
    s.duration = 0.6f;
    s.playOnAwake = false;
    s.startLifetime = {0.4f, 0.9f};
    s.startSpeed = {2.0f, 5.0f};
    s.startSize = {0.15f, 0.35f};
    s.startColor = color;
    s.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    s.bursts = {{0.0f, 50}};
    s.shapeRadius = 0.5f;
    return ParticleEffect("Burst", s);
}

/// Two pillars and a lintel with a swirl between them; returns the swirl.
ParticleSystem& PortalArch(Scene& scene, GameObject& portal) {
    Transform* t = &portal.GetTransform();
    // The pillars' inner faces lie 1.3 to either side, just where the glow disc of radius 1.3
    // ends, and their outer faces at 1.9, where the 3.8 wide lintel ends. Move one and the others
    // must follow.
    Obstacle(scene, "PillarLeft", t, {-1.6f, 1.6f, 0.0f}, {0.6f, 3.2f, 0.6f}, ArchStone);
    Obstacle(scene, "PillarRight", t, {1.6f, 1.6f, 0.0f}, {0.6f, 3.2f, 0.6f}, ArchStone);
    MeshPart(scene, "Lintel", t, Mesh::Box({3.8f, 0.5f, 0.7f}), ArchStone, {0.0f, 3.4f, 0.0f});
    MeshPart(scene, "Glow", t, Mesh::Disc(1.3f, 32), PortalViolet, {0.0f, 1.6f, 0.0f}, {90.0f, 0.0f, 0.0f})
        .SetUnlit(true);
    ParticleSystem& swirl = Instantiate(SwirlParticles(), t);
    swirl.GetTransform().SetLocalPosition({0.0f, 1.6f, 0.0f});
    return swirl;
}

}  // namespace

PlayerWaitArea& WaitAreaRing(Scene& scene, Transform* parent, Vector3 localPosition, float radius, float totalTime,
                             Color color) {
    const Color ring(color.r, color.g, color.b, 0.95f);
    Circle c = GroundCircle(scene, "WaitArea", parent, localPosition, radius, color, ring);
    PlayerWaitArea& area = c.object->AddComponent<PlayerWaitArea>();
    area.Configure({.timerImage = c.timer, .backGroundImage = c.disc, .totalTime = totalTime});
    return area;
}

ExitPortal& BuildExitPortal(Scene& scene, Transform* level, Vector3 localPosition) {
    GameObject& root = ChildAt(scene, "ExitPortal", level, localPosition);
    PortalArch(scene, root);
    GameObject& jump = ChildAt(root, "JumpPoint", {0.0f, 1.2f, 0.0f});
    ParticleSystem& burst = Instantiate(BurstParticles(ExitAreaTint), &jump.GetTransform());
    // The circle reaches from 5.2 to 0.8 in front of the arch, clear of the pillars, whose front
    // faces are at 0.3.
    PlayerWaitArea& area = WaitAreaRing(scene, &root.GetTransform(), {0.0f, 0.0f, -3.0f}, WaitAreaRadius,
                                        ExitWaitSeconds, ExitAreaTint);
    ExitPortal& portal = root.AddComponent<ExitPortal>();
    portal.Configure({.waitArea = &area, .particlesOnTeleport = &burst, .jumpPoint = &jump.GetTransform()});
    return portal;
}

Barrier& BuildBarrier(Scene& scene, Transform* level, Vector3 localPosition, float width,
                      std::vector<EnemySpawnPoint*> points, std::vector<HarvestableUnitBase*> deposits) {
    // Raised by half its height of 2.2 so that it stands on the level's floor. With a width of 10
    // the loop below sets 10 spikes, from -4.5 to 4.5, half a unit in from either end.
    GameObject& fence = Obstacle(scene, "Barrier", level, localPosition + Vector3{0.0f, 1.1f, 0.0f},
                                 {width, 2.2f, 0.6f}, FenceBone);
    // Rows of bone spikes along its top.
    for (float x = -width * 0.5f + 0.5f; x < width * 0.5f; x += 1.0f)
        MeshPart(fence, "Spike", Mesh::Box({0.18f, 0.7f, 0.18f}), FenceBone, {x, 1.3f, 0.0f}, {0.0f, 0.0f, 8.0f});
    Barrier& barrier = fence.AddComponent<Barrier>();
    // The collider and nav source are looked up on the fence itself, so the barrier is handed the
    // very parts that block the way there.
    barrier.Configure({.collider = fence.GetComponent<BoxCollider>(),
                       .navObstacle = fence.GetComponent<NavMeshSource>(),
                       .spawnPointsToOpen = std::move(points),
                       .harvestableUnitBases = std::move(deposits)});
    return barrier;
}

// Gives the whole table, even when BuildHomeSites got fewer corridors and so built fewer sites.
std::vector<int> HomeSitePrices() { return {std::begin(SitePrices), std::end(SitePrices)}; }

std::vector<PortalBase*> BuildHomeSites(Scene& scene, Transform& land, const std::vector<CorridorLevel*>& corridors) {
    Transform* parent = &land;
    std::vector<ConstructionManager*> order;
    std::vector<PortalBase*> portals;
    // Corridors beyond the third get no site, and an empty list gives none at all. PortalPlaces is
    // indexed by the same i, so a new price needs a new place as well.
    const size_t count = std::min(corridors.size(), std::size(SitePrices));
    for (size_t i = 0; i < count; ++i) {
        const std::string name = "Portal-" + corridors[i]->GetGameObject().Name();
        GameObject& portalObject = ChildAt(scene, name.c_str(), parent, PortalPlaces[i]);
        // The arch, swirl and wait area hang under this child while the portal component sits on
        // the parent, so hiding the model leaves the portal object itself active.
        GameObject& model = ChildAt(portalObject, "Model", {});
        ParticleSystem& swirl = PortalArch(scene, model);
        // The wait area belongs to the model: hidden until the portal is built.
        PlayerWaitArea& area =
            WaitAreaRing(scene, &model.GetTransform(), {0.0f, 0.0f, -3.0f}, WaitAreaRadius, PortalWaitSeconds, WaitAreaTint);
        PortalToArena& portal = portalObject.AddComponent<PortalToArena>();
        portal.SetTargets({corridors[i]}, 0);

        // The site: a golden circle where the wait area will be, with its price floating above.
        const std::string siteName = "Site-" + corridors[i]->GetGameObject().Name();
        // A sibling of the portal rather than a child of its model, so it can show while the model
        // is hidden. The first portal, at z 7.5, has its site at z 4.5.
        GameObject& site = ChildAt(scene, siteName.c_str(), parent, PortalPlaces[i] + Vector3{0.0f, 0.0f, -3.0f});
        Circle c = GroundCircle(scene, "Circle", &site.GetTransform(), {}, SiteRadius, SiteTint,
                                Color(1.0f, 0.9f, 0.45f, 0.95f));
        c.object->SetLayer(layers::SpawnVolumes);
        GameObject& label = ChildAt(site, "Price", {0.0f, 1.4f, 0.0f});
        Text& price = label.AddComponent<Text>();
        price.SetFontSize(90.0f);
        price.SetColor(PriceGold);
        TimerCircle& circle = c.object->AddComponent<TimerCircle>();
        // Circle and manager point to each other, so both must exist before either is configured.
        ConstructionManager& manager = site.AddComponent<ConstructionManager>();
        circle.Configure({.timerImage = c.timer, .backGround = c.disc, .totalTime = SiteFillSeconds,
                          .constructionManager = &manager, .blockColor = SiteBlocked, .price = &price});
        ConstructionManager::Config setup;
        setup.whatToConstruct = &portalObject.GetTransform();
        setup.timerCircle = &circle;
        setup.model = &model;
        setup.price = SitePrices[i];
        setup.buildParticles = BurstParticles(PriceGold);
        manager.Configure(std::move(setup));
        portal.Configure({.portalParticles = &swirl, .constructionManager = &manager, .waitArea = &area});
        // Appended in step, so the same index names a site's manager and its portal; this sequence
        // is also the building order.
        order.push_back(&manager);
        portals.push_back(&portal);
    }
    scene.CreateObject("ConstructionOrder").AddComponent<ConstructionOrder>().SetConstructionManagers(std::move(order));
    return portals;
}

}  // namespace bc::content
