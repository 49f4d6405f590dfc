#include "platform/nav/NavWorld.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bc {

namespace {

// The crowd's path corridors hold 256 polygons; longer plans are cut and continued on the way.
constexpr int kMaxCorridorPolys = 250;
// Nodes of the planner's own A* pool: enough for a search across the largest arena we build.
constexpr int kPlannerNodes = 32768;
constexpr int kQueryNodes = 2048;
constexpr float kJoinRetrySeconds = 0.5f;
constexpr float kArrivalInset = 0.05f;
constexpr unsigned short kAllFlags = 0xffff;

struct Bounds {
    Vector3 min{INFINITY, INFINITY, INFINITY};
    Vector3 max{-INFINITY, -INFINITY, -INFINITY};
    bool Valid() const { return min.x <= max.x; }
    void Add(Vector3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Add(const Bounds& b) {
        if (!b.Valid()) return;
        Add(b.min);
        Add(b.max);
    }
    bool OverlapsXZ(const float* bmin, const float* bmax) const {
        return Valid() && min.x <= bmax[0] && max.x >= bmin[0] && min.z <= bmax[2] && max.z >= bmin[2];
    }
};

/// What a source gave the mesh when it was last read: kept so that removing it rebuilds the
/// tiles it covered even after its object moved or died.
struct SourceSnapshot {
    NavMeshSource* source = nullptr;
    bool obstacle = false;
    unsigned char area = 0;  // Recast area id: our area + 1 (0 is "not walkable")
    std::vector<float> verts;  // world triangles, 9 floats each
    bool meshWinding = false;  // meshes may be wound either way
    Bounds bounds;
};

enum class PlanState { None, Queued, Valid, Failed };

struct AgentRecord {
    NavMeshAgent* agent = nullptr;
    uint32_t generation = 0;
    int crowdIndex = -1;
    int filter = 0;
    bool hasDestination = false;
    Vector3 destination{};
    // The destination the current plan was made for; re-planning waits until the destination
    // has moved far enough from it.
    bool planned = false;
    Vector3 plannedDestination{};
    PlanState plan = PlanState::None;
    bool hasPath = false;
    // The plan was cut at the corridor's capacity and must be continued before its end.
    bool continuation = false;
    float joinRetry = 0.0f;
    bool warnedOffMesh = false;
    // Where the agent last put its transform: a transform found elsewhere was moved by hand.
    Vector3 written{};
};

/// A body driven by its transform that agents are kept out of.
struct ObstacleRecord {
    NavMeshObstacle* obstacle = nullptr;
    Vector3 position{};  // where its transform put it this frame
};

struct QueueEntry {
    int slot;
    uint32_t generation;
};

Vector3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }
void ToArr(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

std::string Describe(Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", p.x, p.y, p.z);
    return buf;
}

unsigned short IncludeFlags(int areaMask) { return static_cast<unsigned short>(areaMask & kAllFlags); }

/// Collects, over the polygons a box touches, the one whose closest point is nearest to a point.
class NearestToPoint : public dtPolyQuery {
public:
    NearestToPoint(const dtNavMeshQuery& query, Vector3 point) : _query(query) { ToArr(point, _point); }

    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(_query.closestPointOnPoly(refs[i], _point, closest, nullptr))) continue;
            const float d = dtVdist(closest, _point);
            if (d < distance) {
                distance = d;
                best = refs[i];
                point = ToVec(closest);
            }
        }
    }

    dtPolyRef best = 0;
    float distance = INFINITY;
    Vector3 point{};

private:
    const dtNavMeshQuery& _query;
    float _point[3];
};

}  // namespace

// How agents get their paths. The crowd's own planner works through a queue of eight requests
// with a fixed hundred A* steps per frame for all agents together, and every requestMoveTarget
// throws away the search in progress. With destinations set every frame, long paths round a
// wall never finish. So the crowd only steers here: paths are planned by our own sliced A*
// (a large node pool, a per-frame budget, first come first served, never restarted by a new
// destination) and loaded into the agents' corridors. Between plans a moving destination is
// followed in place by sliding the corridor's target; a new plan is asked for only when the
// destination has moved far from the one planned for (see NavMeshSettings::ReplanMinDistance).
struct NavWorld::Impl {
    NavMeshSettings settings;
    std::vector<SourceSnapshot> sources;
    std::set<std::pair<int, int>> dirtyTiles;
    bool fullRebuildPending = false;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;    // sampling, snapping, small repairs
    dtNavMeshQuery* planner = nullptr;  // the long sliced A* searches
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    int tilesBuilt = 0;
    uint64_t pathSearches = 0;
    rcContext ctx{false};

    std::vector<AgentRecord> agents;
    std::vector<int> freeSlots;
    std::vector<ObstacleRecord> obstacles;
    std::vector<int> freeObstacleSlots;
    uint32_t nextGeneration = 1;
    std::deque<QueueEntry> planQueue;
    int searchSlot = -1;
    uint32_t searchGeneration = 0;
    Vector3 searchTarget{};
    dtPolyRef searchTargetRef = 0;
    std::vector<int> filterMasks{-1};  // crowd filter index -> area mask

    // Destinations snapped this frame: a crowd chasing one target asks for the same point often.
    struct SnapEntry {
        Vector3 point;
        int filter;
        dtPolyRef ref;
        Vector3 snapped;
    };
    std::vector<SnapEntry> snapCache;
    std::vector<dtPolyRef> scratch;
    uint32_t frameCounter = 0;
    // Everything any tile ever covered since the mesh was made: caps how wide a search may grow.
    Bounds meshBounds;
    std::vector<dtPolyRef> searchResult;
    std::vector<dtPolyRef> searchRoom;

    ~Impl() { DestroyMesh(); }

    float TileWorldSize() const { return static_cast<float>(settings.TileSizeCells) * settings.CellSize; }

    void DestroyCrowd() {
        if (crowd) dtFreeCrowd(crowd);
        crowd = nullptr;
        crowdCapacity = 0;
    }
    void DestroyMesh() {
        DestroyCrowd();
        if (planner) dtFreeNavMeshQuery(planner);
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        planner = nullptr;
        query = nullptr;
        mesh = nullptr;
        AbandonSearch();
        meshBounds = Bounds{};
    }

    /// Drops the search in flight (its polygons or crowd are about to go); its agent plans again.
    void AbandonSearch() {
        if (searchSlot >= 0 && searchSlot < static_cast<int>(agents.size())) {
            AgentRecord& r = agents[static_cast<size_t>(searchSlot)];
            // First in line again: it had waited its turn already.
            if (r.generation == searchGeneration && r.plan == PlanState::Queued)
                planQueue.push_front({searchSlot, searchGeneration});
        }
        searchSlot = -1;
    }

    // ---- sources ------------------------------------------------------------------------------

    static SourceSnapshot Snapshot(NavMeshSource& source) {
        SourceSnapshot s;
        s.source = &source;
        s.obstacle = source.IsObstacle();
        s.area = static_cast<unsigned char>(source.Area() + 1);
        s.meshWinding = !source.IsBox();
        const std::vector<Vector3> tris = source.WorldTriangles();
        s.verts.reserve(tris.size() * 3);
        for (Vector3 v : tris) {
            s.verts.push_back(v.x);
            s.verts.push_back(v.y);
            s.verts.push_back(v.z);
            s.bounds.Add(v);
        }
        return s;
    }

    void MarkDirty(const Bounds& b) {
        if (!b.Valid()) return;
        // Recast looks this far beyond a tile's edge, so geometry near an edge changes both tiles.
        const float border = (std::ceil(settings.AgentRadius / settings.CellSize) + 3.0f) * settings.CellSize;
        const float tw = TileWorldSize();
        const int x0 = static_cast<int>(std::floor((b.min.x - border) / tw));
        const int x1 = static_cast<int>(std::floor((b.max.x + border) / tw));
        const int z0 = static_cast<int>(std::floor((b.min.z - border) / tw));
        const int z1 = static_cast<int>(std::floor((b.max.z + border) / tw));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) dirtyTiles.insert({x, z});
    }

    SourceSnapshot* FindSource(NavMeshSource& source) {
        for (auto& s : sources)
            if (s.source == &source) return &s;
        return nullptr;
    }

    // ---- building -----------------------------------------------------------------------------

    bool CreateMesh() {
        DestroyMesh();
        mesh = dtAllocNavMesh();
        dtNavMeshParams params{};
        params.orig[0] = params.orig[1] = params.orig[2] = 0.0f;
        params.tileWidth = params.tileHeight = TileWorldSize();
        const int maxTiles = std::clamp(settings.MaxTiles, 1, 4096);
        const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(maxTiles))));
        params.maxTiles = maxTiles;
        params.maxPolys = 1 << std::min(16, 22 - tileBits);
        if (dtStatusFailed(mesh->init(&params))) {
            Debug::LogError("NavWorld: could not create the nav mesh");
            DestroyMesh();
            return false;
        }
        query = dtAllocNavMeshQuery();
        planner = dtAllocNavMeshQuery();
        query->init(mesh, kQueryNodes);
        planner->init(mesh, kPlannerNodes);
        return true;
    }

    /// Builds the data of one tile from the sources overlapping it; null when it holds no ground.
    unsigned char* BuildTileData(int tx, int tz, int& dataSize) {
        dataSize = 0;
        const NavMeshSettings& s = settings;
        rcConfig cfg{};
        cfg.cs = s.CellSize;
        cfg.ch = s.CellHeight;
        cfg.walkableSlopeAngle = s.AgentMaxSlope;
        cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(s.AgentMaxClimb / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / cfg.cs));
        cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 4 * 4;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.tileSize = std::clamp(s.TileSizeCells, 16, 256);
        cfg.borderSize = cfg.walkableRadius + 3;
        cfg.width = cfg.tileSize + cfg.borderSize * 2;
        cfg.height = cfg.tileSize + cfg.borderSize * 2;
        cfg.detailSampleDist = cfg.cs * 6.0f;
        cfg.detailSampleMaxError = cfg.ch;

        const float tw = TileWorldSize();
        float bmin[3] = {tx * tw, 0.0f, tz * tw};
        float bmax[3] = {(tx + 1) * tw, 0.0f, (tz + 1) * tw};
        bmin[0] -= cfg.borderSize * cfg.cs;
        bmin[2] -= cfg.borderSize * cfg.cs;
        bmax[0] += cfg.borderSize * cfg.cs;
        bmax[2] += cfg.borderSize * cfg.cs;

        std::vector<const SourceSnapshot*> inTile;
        Bounds yRange;
        bool anyGround = false;
        for (const auto& src : sources) {
            if (!src.bounds.OverlapsXZ(bmin, bmax)) continue;
            inTile.push_back(&src);
            yRange.Add(src.bounds);
            anyGround |= !src.obstacle;
        }
        if (!anyGround) return nullptr;
        bmin[1] = yRange.min.y - 1.0f;
        bmax[1] = yRange.max.y + s.AgentHeight + 1.0f;
        dtVcopy(cfg.bmin, bmin);
        dtVcopy(cfg.bmax, bmax);

        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        unsigned char* navData = nullptr;
        auto cleanup = [&] {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        };
        if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
            cleanup();
            return nullptr;
        }

        const float walkableCos = std::cos(s.AgentMaxSlope / 180.0f * std::numbers::pi_v<float>);
        std::vector<unsigned char> areas;
        for (const SourceSnapshot* src : inTile) {
            const int nt = static_cast<int>(src->verts.size() / 9);
            areas.assign(static_cast<size_t>(nt), RC_NULL_AREA);
            if (!src->obstacle) {
                for (int t = 0; t < nt; ++t) {
                    const float* v = &src->verts[static_cast<size_t>(t) * 9];
                    float e0[3], e1[3], n[3];
                    dtVsub(e0, v + 3, v);
                    dtVsub(e1, v + 6, v);
                    dtVcross(n, e0, e1);
                    const float len = dtVlen(n);
                    if (len <= 1e-8f) continue;
                    const float up = src->meshWinding ? std::fabs(n[1]) / len : n[1] / len;
                    if (up > walkableCos) areas[static_cast<size_t>(t)] = src->area;
                }
            }
            rcRasterizeTriangles(&ctx, src->verts.data(), areas.data(), nt, *solid, cfg.walkableClimb);
        }

        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        chf = rcAllocCompactHeightfield();
        if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
            cleanup();
            return nullptr;
        }
        rcFreeHeightField(solid);
        solid = nullptr;

        // Ground under and inside an obstacle is cut out before the erosion, so the erosion then
        // keeps agents a radius away from it.
        for (const SourceSnapshot* src : inTile) {
            if (!src->obstacle) continue;
            const float hmin = src->bounds.min.y - s.AgentMaxClimb;
            const float hmax = src->bounds.max.y;
            const int nt = static_cast<int>(src->verts.size() / 9);
            for (int t = 0; t < nt; ++t) {
                const float* v = &src->verts[static_cast<size_t>(t) * 9];
                const float cross = (v[3] - v[0]) * (v[8] - v[2]) - (v[5] - v[2]) * (v[6] - v[0]);
                if (std::fabs(cross) < 1e-6f) continue;  // a wall seen edge-on has no footprint
                rcMarkConvexPolyArea(&ctx, v, 3, hmin, hmax, RC_NULL_AREA, *chf);
            }
        }

        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
            !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
            cleanup();
            return nullptr;
        }
        cset = rcAllocContourSet();
        if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) || cset->nconts == 0) {
            cleanup();
            return nullptr;
        }
        pmesh = rcAllocPolyMesh();
        if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) || pmesh->npolys == 0) {
            cleanup();
            return nullptr;
        }
        dmesh = rcAllocPolyMeshDetail();
        if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
            cleanup();
            return nullptr;
        }
        if (pmesh->nverts >= 0xffff) {
            Debug::LogWarning("NavWorld: tile " + std::to_string(tx) + "," + std::to_string(tz) +
                              " has too many vertices; it is left out");
            cleanup();
            return nullptr;
        }
        for (int i = 0; i < pmesh->npolys; ++i) {
            // Recast areas are ours + 1; Detour keeps our area and one flag bit per area.
            const int area = std::clamp(static_cast<int>(pmesh->areas[i]) - 1, 0, 15);
            pmesh->areas[i] = static_cast<unsigned char>(area);
            pmesh->flags[i] = static_cast<unsigned short>(1u << area);
        }

        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        params.walkableHeight = s.AgentHeight;
        params.walkableRadius = s.AgentRadius;
        params.walkableClimb = s.AgentMaxClimb;
        params.tileX = tx;
        params.tileY = tz;
        params.tileLayer = 0;
        dtVcopy(params.bmin, pmesh->bmin);
        dtVcopy(params.bmax, pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        if (!dtCreateNavMeshData(&params, &navData, &dataSize)) {
            navData = nullptr;
            dataSize = 0;
        }
        cleanup();
        return navData;
    }

    void BuildTile(int tx, int tz) {
        if (dtTileRef old = mesh->getTileRefAt(tx, tz, 0)) mesh->removeTile(old, nullptr, nullptr);
        int size = 0;
        unsigned char* data = BuildTileData(tx, tz, size);
        ++tilesBuilt;
        if (!data) return;
        const dtMeshHeader* header = reinterpret_cast<const dtMeshHeader*>(data);
        meshBounds.Add(ToVec(header->bmin));
        meshBounds.Add(ToVec(header->bmax));
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            Debug::LogWarning("NavWorld: tile " + std::to_string(tx) + "," + std::to_string(tz) +
                              " does not fit in the nav mesh (raise NavMeshSettings::MaxTiles)");
        }
    }

    int TileCount() const {
        if (!mesh) return 0;
        int n = 0;
        const dtNavMesh* m = mesh;
        for (int i = 0; i < m->getMaxTiles(); ++i) {
            const dtMeshTile* t = m->getTile(i);
            if (t && t->header) ++n;
        }
        return n;
    }

    void BuildAll() {
        dirtyTiles.clear();
        fullRebuildPending = false;
        // Agents in the crowd keep their places across the rebuild and join the new crowd.
        std::vector<std::pair<int, Vector3>> placed;
        for (size_t i = 0; i < agents.size(); ++i)
            if (agents[i].agent && agents[i].crowdIndex >= 0 && crowd)
                placed.push_back({static_cast<int>(i), ToVec(crowd->getAgent(agents[i].crowdIndex)->npos)});
        DestroyMesh();
        for (auto& r : agents) r.crowdIndex = -1;

        Bounds all;
        bool anyGround = false;
        for (const auto& s : sources) {
            all.Add(s.bounds);
            anyGround |= !s.obstacle;
        }
        if (!anyGround || !CreateMesh()) return;
        const float tw = TileWorldSize();
        const int x0 = static_cast<int>(std::floor(all.min.x / tw)), x1 = static_cast<int>(std::floor(all.max.x / tw));
        const int z0 = static_cast<int>(std::floor(all.min.z / tw)), z1 = static_cast<int>(std::floor(all.max.z / tw));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) BuildTile(x, z);
        CreateCrowd(std::max(settings.MaxAgents, 1));
        for (auto& [slot, pos] : placed) agents[static_cast<size_t>(slot)].agent->GetTransform().SetPosition(pos);
        for (size_t i = 0; i < agents.size(); ++i)
            if (agents[i].agent) TryJoin(static_cast<int>(i));
    }

    /// Rebuilds up to `maxTiles` dirty tiles (all when 0); the rest wait for the next call.
    void RebuildDirty(int maxTiles) {
        if (fullRebuildPending || (!mesh && !dirtyTiles.empty())) {
            BuildAll();
            return;
        }
        if (dirtyTiles.empty()) return;
        AbandonSearch();
        for (int built = 0; !dirtyTiles.empty() && (maxTiles <= 0 || built < maxTiles); ++built) {
            const auto [x, z] = *dirtyTiles.begin();
            dirtyTiles.erase(dirtyTiles.begin());
            BuildTile(x, z);
        }
        if (!crowd) CreateCrowd(std::max(settings.MaxAgents, 1));
        // Paths through rebuilt tiles hold stale polygons: plan everyone again, in queue order.
        for (auto& r : agents) {
            if (!r.agent) continue;
            if (r.crowdIndex < 0) r.joinRetry = 0.0f;  // new ground may be under it now
            else if (r.hasDestination) r.planned = false;
        }
    }

    // ---- crowd --------------------------------------------------------------------------------

    void SetupAvoidance() {
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = 5;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(1, &p);
        p.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(2, &p);
        p.adaptiveDivs = 7;
        p.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(3, &p);
    }

    void CreateCrowd(int capacity) {
        DestroyCrowd();
        crowd = dtAllocCrowd();
        if (!crowd->init(capacity, std::max(settings.AgentRadius * 2.0f, 1.0f), mesh)) {
            Debug::LogError("NavWorld: could not create the crowd");
            DestroyCrowd();
            return;
        }
        crowdCapacity = capacity;
        SetupAvoidance();
        for (size_t i = 0; i < filterMasks.size(); ++i)
            crowd->getEditableFilter(static_cast<int>(i))->setIncludeFlags(IncludeFlags(filterMasks[i]));
    }

    int FilterFor(int areaMask) {
        for (size_t i = 0; i < filterMasks.size(); ++i)
            if (filterMasks[i] == areaMask) return static_cast<int>(i);
        if (filterMasks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
        filterMasks.push_back(areaMask);
        const int index = static_cast<int>(filterMasks.size() - 1);
        if (crowd) crowd->getEditableFilter(index)->setIncludeFlags(IncludeFlags(areaMask));
        return index;
    }

    const dtQueryFilter* Filter(int index) const {
        static dtQueryFilter fallback;
        if (crowd) return crowd->getFilter(index);
        fallback.setIncludeFlags(IncludeFlags(filterMasks[static_cast<size_t>(index)]));
        return &fallback;
    }

    dtCrowdAgentParams ParamsFor(const AgentRecord& r) const {
        const NavMeshAgent& a = *r.agent;
        dtCrowdAgentParams p{};
        p.radius = std::max(a.Radius(), 0.01f);
        p.height = std::max(a.Height(), 0.01f);
        p.maxAcceleration = std::max(a.Acceleration(), 0.0f);
        p.maxSpeed = a.IsStopped() ? 0.0f : std::max(a.Speed(), 0.0f);
        p.collisionQueryRange = p.radius * std::max(settings.NeighbourQueryRadii, 1.0f);
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        const int quality = std::clamp(settings.AvoidanceQuality, 0, 3);
        if (quality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(quality);
        p.queryFilterType = static_cast<unsigned char>(r.filter);
        p.userData = nullptr;
        return p;
    }

    bool Snap(Vector3 point, float horizontal, float vertical, int filter, dtPolyRef& ref, Vector3& out) {
        if (!query) return false;
        const float center[3] = {point.x, point.y, point.z};
        // A small box first: most points are on or just above the mesh, and a wide box touches
        // many more polygons.
        const float small[3] = {std::min(1.0f, horizontal), std::min(2.0f, vertical), std::min(1.0f, horizontal)};
        const float wide[3] = {horizontal, vertical, horizontal};
        float nearest[3];
        ref = 0;
        query->findNearestPoly(center, small, Filter(filter), &ref, nearest);
        if (!ref && (horizontal > small[0] || vertical > small[1]))
            query->findNearestPoly(center, wide, Filter(filter), &ref, nearest);
        if (!ref) return false;
        out = ToVec(nearest);
        return true;
    }

    bool SnapCached(Vector3 point, int filter, dtPolyRef& ref, Vector3& out) {
        for (const auto& e : snapCache)
            if (e.filter == filter && e.point.x == point.x && e.point.y == point.y && e.point.z == point.z) {
                ref = e.ref;
                out = e.snapped;
                return ref != 0;
            }
        const bool ok = Snap(point, settings.SnapHorizontal, settings.SnapVertical, filter, ref, out);
        if (snapCache.size() >= 16) snapCache.erase(snapCache.begin());
        snapCache.push_back({point, filter, ok ? ref : 0, out});
        return ok;
    }

    void TryJoin(int slot) {
        AgentRecord& r = agents[static_cast<size_t>(slot)];
        if (!crowd || r.crowdIndex >= 0) return;
        NavMeshAgent& a = *r.agent;
        const Vector3 pos = a.GetTransform().Position();
        dtPolyRef ref = 0;
        Vector3 onMesh;
        if (!Snap(pos, settings.SnapHorizontal, settings.SnapVertical, r.filter, ref, onMesh)) {
            r.joinRetry = kJoinRetrySeconds;
            r.written = pos;
            if (!r.warnedOffMesh && TileCount() > 0) {
                r.warnedOffMesh = true;
                Debug::LogWarning("NavMeshAgent on '" + a.GetGameObject().Name() + "' is off the nav mesh at " +
                                  Describe(pos) + " (nothing within " + Describe({settings.SnapHorizontal,
                                  settings.SnapVertical, settings.SnapHorizontal}) + "); it stays put");
            }
            return;
        }
        const dtCrowdAgentParams params = ParamsFor(r);
        float p[3];
        ToArr(onMesh, p);
        int index = crowd->addAgent(p, &params);
        if (index < 0) {
            GrowCrowd();
            if (!crowd) return;
            index = crowd->addAgent(p, &params);
            if (index < 0) return;
        }
        r.crowdIndex = index;
        r.warnedOffMesh = false;
        // A fresh crowd member has no corridor: whatever was planned before is planned again.
        r.planned = false;
        r.hasPath = false;
        if (r.plan != PlanState::Queued) r.plan = PlanState::None;
        r.written = onMesh;
        if (!(onMesh == pos)) a.GetTransform().SetPosition(onMesh);
    }

    void GrowCrowd() {
        const int capacity = std::max(crowdCapacity * 2, 16);
        Debug::Log("NavWorld: the crowd grows to " + std::to_string(capacity) + " agents");
        std::vector<int> members;
        for (size_t i = 0; i < agents.size(); ++i)
            if (agents[i].agent && agents[i].crowdIndex >= 0) {
                agents[i].agent->GetTransform().SetPosition(ToVec(crowd->getAgent(agents[i].crowdIndex)->npos));
                agents[i].crowdIndex = -1;
                members.push_back(static_cast<int>(i));
            }
        AbandonSearch();
        CreateCrowd(capacity);
        for (int slot : members) TryJoin(slot);
    }

    void LeaveCrowd(AgentRecord& r) {
        if (r.crowdIndex >= 0 && crowd) crowd->removeAgent(r.crowdIndex);
        r.crowdIndex = -1;
        r.plan = PlanState::None;
        r.hasPath = false;
        r.planned = false;
    }

    dtCrowdAgent* CrowdAgent(const AgentRecord& r) const {
        return r.crowdIndex >= 0 && crowd ? crowd->getEditableAgent(r.crowdIndex) : nullptr;
    }

    // ---- planning -----------------------------------------------------------------------------

    void Enqueue(int slot) {
        AgentRecord& r = agents[static_cast<size_t>(slot)];
        r.plan = PlanState::Queued;
        r.planned = true;
        r.plannedDestination = r.destination;
        planQueue.push_back({slot, r.generation});
    }

    bool Waiting(const AgentRecord& r) const {
        if (r.plan == PlanState::Queued) return true;
        const dtCrowdAgent* ag = CrowdAgent(r);
        return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                      ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                      ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
    }

    float ReplanDistance(const AgentRecord& r, const dtCrowdAgent& ag) const {
        const float far = Vector3::Distance(ToVec(ag.npos), r.plannedDestination);
        return std::max(settings.ReplanMinDistance, settings.ReplanFraction * far);
    }

    dtPolyRef AgentPoly(const AgentRecord& r, const dtCrowdAgent& ag, float* pos) {
        dtVcopy(pos, ag.npos);
        const dtPolyRef first = ag.corridor.getFirstPoly();
        if (first && query->isValidPolyRef(first, Filter(r.filter))) return first;
        dtPolyRef ref = 0;
        Vector3 snapped;
        if (!Snap(ToVec(ag.npos), settings.AgentRadius * 2.0f, settings.AgentHeight, r.filter, ref, snapped)) return 0;
        ToArr(snapped, pos);
        return ref;
    }

    void ApplyPath(AgentRecord& r, dtCrowdAgent& ag, const std::vector<dtPolyRef>& found, bool reachedGoal) {
        // The agent kept walking while the search ran: start the path at the polygon it is on now.
        const dtPolyRef current = ag.corridor.getFirstPoly();
        std::vector<dtPolyRef> path;
        auto at = std::find(found.begin(), found.begin() + std::min<size_t>(found.size(), 64), current);
        if (at != found.begin() + std::min<size_t>(found.size(), 64)) {
            path.assign(at, found.end());
        } else if (current && query->isValidPolyRef(current, Filter(r.filter))) {
            dtPolyRef joint[32];
            int n = 0;
            const dtStatus st = query->findPath(current, found[0], ag.npos, ag.npos, Filter(r.filter), joint, &n, 32);
            if (dtStatusFailed(st) || n == 0 || joint[n - 1] != found[0]) {
                Enqueue(static_cast<int>(&r - agents.data()));
                return;
            }
            path.assign(joint, joint + n - 1);
            path.insert(path.end(), found.begin(), found.end());
        } else {
            path = found;
        }
        bool cut = false;
        if (static_cast<int>(path.size()) > kMaxCorridorPolys) {
            path.resize(kMaxCorridorPolys);
            cut = true;
        }
        float target[3];
        ToArr(searchTarget, target);
        if (cut || !reachedGoal || path.back() != searchTargetRef) {
            // Unreachable or cut: aim at the nearest point of the last polygon reached.
            float closest[3];
            if (dtStatusSucceed(query->closestPointOnPoly(path.back(), target, closest, nullptr))) dtVcopy(target, closest);
        }
        ag.corridor.setCorridor(target, path.data(), static_cast<int>(path.size()));
        ag.boundary.reset();
        ag.partial = false;
        ag.targetRef = path.back();
        dtVcopy(ag.targetPos, target);
        ag.targetPathqRef = DT_PATHQ_INVALID;
        ag.targetReplan = false;
        ag.targetReplanTime = 0.0f;
        ag.targetState = DT_CROWDAGENT_TARGET_VALID;
        r.plan = PlanState::Valid;
        r.hasPath = true;
        r.continuation = cut;
    }

    void FailPlan(AgentRecord& r) {
        r.plan = PlanState::Failed;
        r.hasPath = false;
        if (CrowdAgent(r)) crowd->resetMoveTarget(r.crowdIndex);
    }

    bool SearchStillWanted() const {
        if (searchSlot < 0) return false;
        const AgentRecord& r = agents[static_cast<size_t>(searchSlot)];
        return r.agent && r.generation == searchGeneration && r.crowdIndex >= 0 && r.plan == PlanState::Queued &&
               r.hasDestination;
    }

    void RunPlanner() {
        if (!planner || !crowd) return;
        int budget = std::max(settings.PathIterationsPerFrame, 1);
        while (budget > 0) {
            if (searchSlot >= 0 && !SearchStillWanted()) searchSlot = -1;
            if (searchSlot < 0) {
                if (planQueue.empty()) return;
                const QueueEntry e = planQueue.front();
                planQueue.pop_front();
                if (e.slot >= static_cast<int>(agents.size())) continue;
                AgentRecord& r = agents[static_cast<size_t>(e.slot)];
                if (!r.agent || r.generation != e.generation || r.plan != PlanState::Queued || r.crowdIndex < 0 ||
                    !r.hasDestination)
                    continue;
                dtCrowdAgent& ag = *CrowdAgent(r);
                float start[3];
                const dtPolyRef startRef = AgentPoly(r, ag, start);
                dtPolyRef endRef = 0;
                Vector3 end;
                if (!startRef || !Snap(r.destination, settings.SnapHorizontal, settings.SnapVertical, r.filter, endRef, end)) {
                    FailPlan(r);
                    continue;
                }
                r.plannedDestination = r.destination;
                searchTarget = end;
                searchTargetRef = endRef;
                float endArr[3];
                ToArr(end, endArr);
                if (dtStatusFailed(planner->initSlicedFindPath(startRef, endRef, start, endArr, Filter(r.filter)))) {
                    FailPlan(r);
                    continue;
                }
                searchSlot = e.slot;
                searchGeneration = e.generation;
                ++pathSearches;
            }
            int done = 0;
            const dtStatus st = planner->updateSlicedFindPath(budget, &done);
            budget -= std::max(done, 1);
            if (dtStatusInProgress(st)) return;
            AgentRecord& r = agents[static_cast<size_t>(searchSlot)];
            searchSlot = -1;
            // The room for the longest path is made once: filling it anew for every path cost
            // more than the paths.
            std::vector<dtPolyRef>& room = searchRoom;
            room.resize(static_cast<size_t>(kPlannerNodes));
            int n = 0;
            const dtStatus fin = planner->finalizeSlicedFindPath(room.data(), &n, static_cast<int>(room.size()));
            if (dtStatusFailed(st) || dtStatusFailed(fin) || n == 0) {
                FailPlan(r);
                continue;
            }
            std::vector<dtPolyRef>& path = searchResult;
            path.assign(room.begin(), room.begin() + n);
            ApplyPath(r, *CrowdAgent(r), path, !dtStatusDetail(fin, DT_PARTIAL_RESULT));
        }
    }

    // ---- per frame ----------------------------------------------------------------------------

    /// Length of the walk still ahead: exact while the corners reach the end of the path.
    static float CornerDistance(const dtCrowdAgent& ag, bool& reachesEnd) {
        float d = 0.0f;
        const float* prev = ag.npos;
        for (int i = 0; i < ag.ncorners; ++i) {
            d += dtVdist(prev, &ag.cornerVerts[i * 3]);
            prev = &ag.cornerVerts[i * 3];
        }
        reachesEnd = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!reachesEnd) d += dtVdist(prev, ag.corridor.getTarget());
        return d;
    }

    void FollowInPlace(AgentRecord& r, dtCrowdAgent& ag) {
        float dest[3];
        ToArr(r.destination, dest);
        const float* target = ag.corridor.getTarget();
        if (dtVdistSqr(dest, target) < 1e-6f) return;
        if (!ag.corridor.moveTargetPosition(dest, query, Filter(r.filter))) return;
        // The corridor slides its target over the surface but keeps the old height.
        float moved[3];
        dtVcopy(moved, ag.corridor.getTarget());
        float h = moved[1];
        if (dtStatusSucceed(query->getPolyHeight(ag.corridor.getLastPoly(), moved, &h))) {
            moved[1] = h;
            scratch.assign(ag.corridor.getPath(), ag.corridor.getPath() + ag.corridor.getPathCount());
            ag.corridor.setCorridor(moved, scratch.data(), static_cast<int>(scratch.size()));
        }
        ag.targetRef = ag.corridor.getLastPoly();
        dtVcopy(ag.targetPos, moved);
        // Sliding along the surface stops at walls: once the target is held up behind one, plan
        // again instead of waiting for the destination to move further.
        if (dtVdist2DSqr(moved, dest) > settings.ReplanMinDistance * settings.ReplanMinDistance) r.planned = false;
    }

    void PrepareAgent(AgentRecord& r, dtCrowdAgent& ag) {
        NavMeshAgent& a = *r.agent;
        dtCrowdAgentParams& p = ag.params;
        float maxSpeed = a.IsStopped() ? 0.0f : std::max(a.Speed(), 0.0f);
        p.maxAcceleration = std::max(a.Acceleration(), 0.0f);
        if (ag.state == DT_CROWDAGENT_STATE_INVALID) return;

        if (r.hasDestination) {
            const bool moved = !r.planned || Vector3::Distance(r.destination, r.plannedDestination) > ReplanDistance(r, ag);
            const bool needsContinuation = r.plan == PlanState::Valid && r.continuation && ag.corridor.getPathCount() < 16;
            // The crowd drops a target it can no longer place (its tile was rebuilt under it).
            const bool lost = r.plan == PlanState::Valid && (ag.targetState == DT_CROWDAGENT_TARGET_FAILED ||
                                                             ag.targetState == DT_CROWDAGENT_TARGET_NONE);
            if (!Waiting(r) && (moved || needsContinuation || lost)) {
                Enqueue(static_cast<int>(&r - agents.data()));
            } else if (r.plan == PlanState::Valid && ag.targetState == DT_CROWDAGENT_TARGET_VALID && !r.continuation) {
                FollowInPlace(r, ag);
            }
        }

        // Braking: the crowd only slows down on the last stretch of its corridor; stop at the
        // stopping distance and ease in before it.
        if (r.hasPath && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
            bool reachesEnd = false;
            const float left = CornerDistance(ag, reachesEnd);
            // Aim a little inside the stopping distance, so that where it stands is within it
            // also by a straight 3D measure (the mesh runs up to a cell height above the ground).
            const float stop = std::max(a.StoppingDistance() - kArrivalInset, 0.0f);
            if (reachesEnd && left <= stop + 1e-3f) {
                maxSpeed = 0.0f;
                dtVset(ag.vel, 0, 0, 0);
                dtVset(ag.nvel, 0, 0, 0);
                dtVset(ag.dvel, 0, 0, 0);
            } else if (reachesEnd && stop > 0.0f && p.maxAcceleration > 0.0f) {
                maxSpeed = std::min(maxSpeed, std::sqrt(2.0f * p.maxAcceleration * (left - stop)) + 0.05f);
            }
        }
        p.maxSpeed = maxSpeed;
        unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        if (maxSpeed > 0.0f && settings.AvoidanceQuality > 0) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Shortcutting the corridor by a ray cast is the dearest step of the crowd; every fourth
        // frame per agent keeps the paths tight at a quarter of the cost.
        if (((frameCounter + static_cast<uint32_t>(&r - agents.data())) & 3u) == 0) flags |= DT_CROWD_OPTIMIZE_VIS;
        p.updateFlags = flags;
    }

    void WriteBack(AgentRecord& r, float dt) {
        dtCrowdAgent* ag = CrowdAgent(r);
        if (!ag) return;
        NavMeshAgent& a = *r.agent;
        Transform& t = a.GetTransform();
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            // Its ground went away under it: it waits where it is for ground to come back.
            LeaveCrowd(r);
            r.joinRetry = kJoinRetrySeconds;
            return;
        }
        r.written = ToVec(ag->npos);
        t.SetPosition(r.written);
        if (a.UpdateRotation()) {
            const Vector3 flat{ag->vel[0], 0.0f, ag->vel[2]};
            if (flat.SqrMagnitude() > 0.01f) {
                const Quaternion want = Quaternion::LookRotation(flat);
                t.SetRotation(Quaternion::RotateTowards(t.Rotation(), want, a.AngularSpeed() * dt));
            }
        }
    }

    // ---- obstacles ----------------------------------------------------------------------------

    /// Where every obstacle's transform puts it this frame.
    void SyncObstacles() {
        for (ObstacleRecord& o : obstacles)
            if (o.obstacle) o.position = o.obstacle->GetTransform().Position();
    }

    /// Agents inside an obstacle after the crowd's step are moved out of it along the mesh.
    // Obstacles are not crowd members: the crowd's separation would hold every agent that chases
    // one (an enemy closing in on the hero) short of where it means to stop.
    void PushOutOfObstacles() {
        bool any = false;
        for (const ObstacleRecord& o : obstacles) any |= o.obstacle != nullptr;
        if (!any) return;
        for (AgentRecord& r : agents) {
            dtCrowdAgent* ag = r.agent ? CrowdAgent(r) : nullptr;
            if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            for (const ObstacleRecord& o : obstacles) {
                if (!o.obstacle) continue;
                const float dx = ag->npos[0] - o.position.x;
                const float dz = ag->npos[2] - o.position.z;
                const float clear = ag->params.radius + o.obstacle->Radius();
                const float d2 = dx * dx + dz * dz;
                if (d2 >= clear * clear) continue;
                if (std::fabs(ag->npos[1] - o.position.y) > std::max(ag->params.height, o.obstacle->Height())) continue;
                float dir[3] = {dx, 0.0f, dz};
                if (d2 < 1e-8f) {
                    // Dead centre: out sideways from where it was heading, or along +x.
                    dtVset(dir, -ag->dvel[2], 0.0f, ag->dvel[0]);
                    if (dtVlenSqr(dir) < 1e-8f) dtVset(dir, 1.0f, 0.0f, 0.0f);
                }
                dtVnormalize(dir);
                const float target[3] = {o.position.x + dir[0] * clear, ag->npos[1], o.position.z + dir[2] * clear};
                if (ag->corridor.movePosition(target, query, Filter(r.filter))) dtVcopy(ag->npos, ag->corridor.getPos());
            }
        }
    }

    void Step(float dt) {
        ++frameCounter;
        snapCache.clear();
        RebuildDirty(settings.MaxTileBuildsPerFrame);
        if (!crowd) return;
        for (size_t i = 0; i < agents.size(); ++i) {
            AgentRecord& r = agents[i];
            if (!r.agent || r.crowdIndex >= 0) continue;
            r.joinRetry -= dt;
            // Retry now and then, and at once when something put the agent somewhere else.
            if (r.joinRetry <= 0.0f || (r.agent->GetTransform().Position() - r.written).SqrMagnitude() > 1e-4f)
                TryJoin(static_cast<int>(i));
        }
        for (size_t i = 0; i < agents.size(); ++i) {
            AgentRecord& r = agents[i];
            if (!r.agent || r.crowdIndex < 0) continue;
            const Vector3 at = r.agent->GetTransform().Position();
            if ((at - r.written).SqrMagnitude() > 1e-4f) {
                // Placed by hand (a pool, a portal): take it up from there, as a warp would.
                LeaveCrowd(r);
                TryJoin(static_cast<int>(i));
            }
            if (dtCrowdAgent* ag = CrowdAgent(r)) PrepareAgent(r, *ag);
        }
        RunPlanner();
        SyncObstacles();
        if (dt > 0.0f) crowd->update(dt, nullptr);
        PushOutOfObstacles();
        for (auto& r : agents)
            if (r.agent) WriteBack(r, dt);
    }
};

// ---- NavWorld ---------------------------------------------------------------------------------

NavWorld::NavWorld() : _impl(std::make_unique<Impl>()) {}
NavWorld::~NavWorld() = default;

const NavMeshSettings& NavWorld::Settings() const { return _impl->settings; }

void NavWorld::SetSettings(const NavMeshSettings& settings) {
    _impl->settings = settings;
    if (_impl->mesh || !_impl->sources.empty()) _impl->BuildAll();
}

bool NavWorld::HasNavMesh() const { return _impl->mesh != nullptr && _impl->TileCount() > 0; }
void NavWorld::BuildAll() { _impl->BuildAll(); }
void NavWorld::RebuildDirtyTiles() { _impl->RebuildDirty(0); }
int NavWorld::TileCount() const { return _impl->TileCount(); }
int NavWorld::TilesBuilt() const { return _impl->tilesBuilt; }

uint64_t NavWorld::PathSearches() const { return _impl->pathSearches; }

int NavWorld::CrowdAgentCount() const {
    int n = 0;
    for (const auto& r : _impl->agents)
        if (r.agent && r.crowdIndex >= 0) ++n;
    return n;
}

bool NavWorld::SamplePosition(Vector3 point, float maxDistance, int areaMask, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    hit.position = point;
    if (!_impl->query || !(maxDistance >= 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        !std::isfinite(point.z))
        return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(IncludeFlags(areaMask));
    const Bounds& mb = _impl->meshBounds;
    if (!mb.Valid()) return false;
    // Grow the box from small: the nearest point inside a box of half size e is the nearest of
    // all once it lies within e. Only the part of the box over the mesh is searched, so a far
    // point or a huge distance costs no more than the mesh has polygons.
    const Vector3 far{std::max(std::fabs(point.x - mb.min.x), std::fabs(point.x - mb.max.x)),
                      std::max(std::fabs(point.y - mb.min.y), std::fabs(point.y - mb.max.y)),
                      std::max(std::fabs(point.z - mb.min.z), std::fabs(point.z - mb.max.z))};
    const float limit = std::min(maxDistance, far.Magnitude() + 1.0f);
    NearestToPoint nearest(*_impl->query, point);
    float e = std::min(limit, 2.0f);
    for (;;) {
        float lo[3] = {std::max(point.x - e, mb.min.x - 0.1f), std::max(point.y - e, mb.min.y - 0.1f),
                       std::max(point.z - e, mb.min.z - 0.1f)};
        float hi[3] = {std::min(point.x + e, mb.max.x + 0.1f), std::min(point.y + e, mb.max.y + 0.1f),
                       std::min(point.z + e, mb.max.z + 0.1f)};
        if (lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2]) {
            const float center[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
            const float half[3] = {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f};
            _impl->query->queryPolygons(center, half, &filter, &nearest);
        }
        if ((nearest.best && nearest.distance <= e) || e >= limit) break;
        e = std::min(limit, std::max(e * 4.0f, nearest.best ? nearest.distance : 0.0f));
    }
    const dtPolyRef ref = nearest.best;
    const float d = nearest.distance;
    if (!ref || d > maxDistance) return false;
    const Vector3 found = nearest.point;
    unsigned char area = 0;
    _impl->mesh->getPolyArea(ref, &area);
    hit.position = found;
    hit.distance = d;
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

bool NavWorld::CalculatePath(Vector3 from, Vector3 to, int areaMask, std::vector<Vector3>& corners) const {
    corners.clear();
    dtNavMeshQuery* query = _impl->query;
    if (!query) return false;
    NavMeshHit start, end;
    if (!SamplePosition(from, 4.0f, areaMask, start) || !SamplePosition(to, 4.0f, areaMask, end)) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(IncludeFlags(areaMask));
    const float ext[3] = {0.5f, 2.0f, 0.5f};
    float a[3], b[3], snapped[3];
    ToArr(start.position, a);
    ToArr(end.position, b);
    dtPolyRef startRef = 0, endRef = 0;
    query->findNearestPoly(a, ext, &filter, &startRef, snapped);
    query->findNearestPoly(b, ext, &filter, &endRef, snapped);
    if (!startRef || !endRef) return false;
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    if (dtStatusFailed(query->findPath(startRef, endRef, a, b, &filter, polys, &count, kMaxPolys)) || count == 0)
        return false;
    float target[3];
    dtVcopy(target, b);
    // A partial path ends at the polygon nearest the goal.
    if (polys[count - 1] != endRef) query->closestPointOnPoly(polys[count - 1], b, target, nullptr);
    float straight[kMaxPolys * 3];
    int n = 0;
    if (dtStatusFailed(query->findStraightPath(a, target, polys, count, straight, nullptr, nullptr, &n, kMaxPolys)))
        return false;
    for (int i = 0; i < n; ++i) corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return polys[count - 1] == endRef;
}

void NavWorld::OnPostUpdate(float dt) {
    _impl->Step(dt);
    ++_agentsMoved;
}

void NavWorld::OnSceneUnloaded() {
    // The old scene's ground is gone; agents kept across the load wait for the new mesh where
    // they stand (their transforms already hold their places).
    Impl& m = *_impl;
    m.dirtyTiles.clear();
    for (auto& r : m.agents) {
        if (!r.agent || r.crowdIndex < 0) continue;
        r.crowdIndex = -1;
        r.plan = PlanState::None;
        r.hasPath = false;
        r.planned = false;
    }
    m.DestroyMesh();
}

void NavWorld::OnSceneLoaded() { _impl->BuildAll(); }

// ---- sources ----------------------------------------------------------------------------------

void NavWorld::AddSource(NavMeshSource& source) {
    if (_impl->FindSource(source)) return;
    _impl->sources.push_back(Impl::Snapshot(source));
    _impl->MarkDirty(_impl->sources.back().bounds);
}

void NavWorld::RemoveSource(NavMeshSource& source) {
    auto& list = _impl->sources;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->source == &source) {
            _impl->MarkDirty(it->bounds);
            list.erase(it);
            return;
        }
}

void NavWorld::RefreshSource(NavMeshSource& source) {
    SourceSnapshot* s = _impl->FindSource(source);
    if (!s) return;
    _impl->MarkDirty(s->bounds);
    *s = Impl::Snapshot(source);
    _impl->MarkDirty(s->bounds);
}

// ---- agents -----------------------------------------------------------------------------------

void NavWorld::AddAgent(NavMeshAgent& agent) {
    Impl& m = *_impl;
    if (agent._slot >= 0) return;
    int slot;
    if (!m.freeSlots.empty()) {
        slot = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        slot = static_cast<int>(m.agents.size());
        m.agents.emplace_back();
    }
    AgentRecord& r = m.agents[static_cast<size_t>(slot)];
    r = AgentRecord{};
    r.agent = &agent;
    r.generation = m.nextGeneration++;
    r.filter = m.FilterFor(agent.AreaMask());
    agent._slot = slot;
    m.TryJoin(slot);
}

void NavWorld::RemoveAgent(NavMeshAgent& agent) {
    Impl& m = *_impl;
    if (agent._slot < 0) return;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    m.LeaveCrowd(r);
    if (m.searchSlot == agent._slot) m.searchSlot = -1;
    r = AgentRecord{};
    m.freeSlots.push_back(agent._slot);
    agent._slot = -1;
}

bool NavWorld::SetAgentDestination(NavMeshAgent& agent, Vector3 target) {
    Impl& m = *_impl;
    if (agent._slot < 0 || !m.query) return false;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (!m.SnapCached(target, r.filter, ref, snapped)) return false;
    r.hasDestination = true;
    r.destination = snapped;
    return true;
}

Vector3 NavWorld::AgentDestination(const NavMeshAgent& agent) const {
    if (agent._slot >= 0) {
        const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
        if (r.hasDestination) return r.destination;
    }
    return agent.GetTransform().Position();
}

void NavWorld::ResetAgentPath(NavMeshAgent& agent) {
    Impl& m = *_impl;
    if (agent._slot < 0) return;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    r.hasDestination = false;
    r.planned = false;
    r.plan = PlanState::None;
    r.hasPath = false;
    r.continuation = false;
    if (r.crowdIndex >= 0 && m.crowd) m.crowd->resetMoveTarget(r.crowdIndex);
}

void NavWorld::AgentParamsChanged(NavMeshAgent& agent) {
    Impl& m = *_impl;
    if (agent._slot < 0) return;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    r.filter = m.FilterFor(agent.AreaMask());
    if (m.CrowdAgent(r)) {
        const dtCrowdAgentParams p = m.ParamsFor(r);
        m.crowd->updateAgentParameters(r.crowdIndex, &p);
    }
}

Vector3 NavWorld::AgentVelocity(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return {};
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    const dtCrowdAgent* ag = _impl->CrowdAgent(r);
    return ag ? ToVec(ag->vel) : Vector3{};
}

void NavWorld::SetAgentVelocity(NavMeshAgent& agent, Vector3 velocity) {
    Impl& m = *_impl;
    if (agent._slot < 0) return;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    dtCrowdAgent* ag = m.CrowdAgent(r);
    if (!ag) return;
    if (velocity.SqrMagnitude() < 1e-10f) {
        // Stop dead and forget the move target: the next SetDestination plans afresh.
        m.crowd->resetMoveTarget(r.crowdIndex);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        r.hasDestination = false;
        r.planned = false;
        r.plan = PlanState::None;
        r.hasPath = false;
        r.continuation = false;
        return;
    }
    ToArr(velocity, ag->vel);
}

bool NavWorld::AgentHasPath(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return false;
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    return r.crowdIndex >= 0 && r.hasDestination && r.hasPath;
}

bool NavWorld::AgentPathPending(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return false;
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    return r.hasDestination && (r.plan == PlanState::Queued || !r.planned);
}

float NavWorld::AgentRemainingDistance(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return 0.0f;
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    const dtCrowdAgent* ag = _impl->CrowdAgent(r);
    if (!ag || !r.hasDestination) return 0.0f;
    if (!r.hasPath || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return Vector3::Distance(ToVec(ag->npos), r.destination);
    bool reachesEnd = false;
    if (ag->ncorners == 0) return dtVdist(ag->npos, ag->corridor.getTarget());
    return Impl::CornerDistance(*ag, reachesEnd);
}

bool NavWorld::AgentOnNavMesh(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return false;
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    const dtCrowdAgent* ag = _impl->CrowdAgent(r);
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

void NavWorld::AddObstacle(NavMeshObstacle& obstacle) {
    Impl& m = *_impl;
    if (obstacle._slot >= 0) return;
    int slot;
    if (!m.freeObstacleSlots.empty()) {
        slot = m.freeObstacleSlots.back();
        m.freeObstacleSlots.pop_back();
    } else {
        slot = static_cast<int>(m.obstacles.size());
        m.obstacles.emplace_back();
    }
    m.obstacles[static_cast<size_t>(slot)] = ObstacleRecord{};
    m.obstacles[static_cast<size_t>(slot)].obstacle = &obstacle;
    obstacle._slot = slot;
}

void NavWorld::RemoveObstacle(NavMeshObstacle& obstacle) {
    Impl& m = *_impl;
    if (obstacle._slot < 0) return;
    m.obstacles[static_cast<size_t>(obstacle._slot)] = ObstacleRecord{};
    m.freeObstacleSlots.push_back(obstacle._slot);
    obstacle._slot = -1;
}

bool NavWorld::WarpAgent(NavMeshAgent& agent, Vector3 position) {
    Impl& m = *_impl;
    if (agent._slot < 0 || !m.query) return false;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    dtPolyRef ref = 0;
    Vector3 onMesh;
    if (!m.Snap(position, m.settings.SnapHorizontal, m.settings.SnapVertical, r.filter, ref, onMesh)) return false;
    m.LeaveCrowd(r);
    r.hasDestination = false;
    agent.GetTransform().SetPosition(onMesh);
    m.TryJoin(agent._slot);
    return true;
}

}  // namespace bc
