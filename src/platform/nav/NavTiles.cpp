/*
 * Turns registered sources into a tiled Detour nav mesh and keeps it current. Snapshot copies a
 * source's triangles, MarkDirty records the tiles a change can reach, and RebuildDirty or BuildAll
 * later spends that record. BuildTileData does the Recast work for one tile and reads just the
 * snapshots and settings, which lets BuildAll run it on several threads; AddTile then hands the
 * results to the mesh on the calling thread. Both rebuild paths end by making agents rejoin or
 * plan again, because crowd places and polygon refs do not outlive the tiles they came from.
 */
#include "platform/nav/NavWorldImpl.h"

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"

#include <DetourNavMeshBuilder.h>

#include <atomic>
#include <numbers>
#include <system_error>
#include <thread>

// Building the tiled nav mesh: what each source gives, which tiles a change touches, and one
// tile at a time through Recast into Detour.

namespace bc {

// Tears down in reverse order of dependence: the two queries were initialised with a raw pointer
// to the mesh, so they go before it. The bounds are reset too, so that the next mesh grows its own
// from nothing.
void NavWorld::Impl::DestroyMesh() {
    DestroyCrowd();
    planner.reset();
    query.reset();
    mesh.reset();
    AbandonSearch();
    meshBounds = Bounds{};
}

SourceSnapshot NavWorld::Impl::Snapshot(NavMeshSource& source) {
    SourceSnapshot s;
    s.source = &source;
    s.obstacle = source.IsObstacle();
    // Recast's null area is 0 and means not walkable, so areas are stored one higher: area 0
    // becomes 1 and stays walkable. BuildTileData takes the 1 off again at the end.
    s.area = static_cast<unsigned char>(source.Area() + 1);
    // For sources that are not boxes the winding is not relied on: BuildTileData then accepts a
    // triangle as ground whichever way it faces.
    s.meshWinding = !source.IsBox();
    const std::vector<Vector3> tris = source.WorldTriangles();
    // Three floats per vertex, so each triangle takes nine floats in a row; the triangle counts
    // below divide by 9.
    s.verts.reserve(tris.size() * 3);
    for (Vector3 v : tris) {
        s.verts.push_back(v.x);
        s.verts.push_back(v.y);
        s.verts.push_back(v.z);
        s.bounds.Add(v);
    }
    return s;
}

// Records the tiles that geometry in these bounds can influence, without building anything. With
// radius 0.5 and cells of 0.2 the border is (3 + 3) * 0.2 = 1.2; on tiles 10 wide, a box from x =
// 9 to 9.5 then reaches from 7.8 to 10.7 and marks columns 0 and 1.
void NavWorld::Impl::MarkDirty(const Bounds& b) {
    if (!b.Valid()) return;
    // Recast looks this far beyond a tile's edge, so geometry near an edge changes both tiles.
    const float border = (std::ceil(settings.AgentRadius / settings.CellSize) + 3.0f) * settings.CellSize;
    const float tw = TileWorldSize();
    // floor, not a plain cast, because a cast rounds towards zero and would put x = -0.5 in tile 0
    // instead of tile -1.
    const int x0 = static_cast<int>(std::floor((b.min.x - border) / tw));
    const int x1 = static_cast<int>(std::floor((b.max.x + border) / tw));
    const int z0 = static_cast<int>(std::floor((b.min.z - border) / tw));
    const int z1 = static_cast<int>(std::floor((b.max.z + border) / tw));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) dirtyTiles.insert({x, z});
}

SourceSnapshot* NavWorld::Impl::FindSource(NavMeshSource& source) {
    for (auto& s : sources)
        if (s.source == &source) return &s;
    return nullptr;
}

// Replaces any current mesh with an empty one and its two queries. On failure everything is
// destroyed again, so callers find either a mesh with both queries or none of them.
bool NavWorld::Impl::CreateMesh() {
    DestroyMesh();
    mesh.reset(dtAllocNavMesh());
    dtNavMeshParams params{};
    // Tile (0, 0) starts at the world origin, which is what the floor(x / tile width) sums in
    // MarkDirty and BuildAll rely on.
    params.orig[0] = params.orig[1] = params.orig[2] = 0.0f;
    params.tileWidth = params.tileHeight = TileWorldSize();
    const int maxTiles = std::clamp(settings.MaxTiles, 1, 4096);
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(maxTiles))));
    params.maxTiles = maxTiles;
    // With 32-bit refs Detour shares the bits between salt, tile and polygon, and wants at least
    // 10 for the salt, which leaves 22. 100 tiles round up to 128, or 7 bits, leaving 15 for 32768
    // polygons per tile; 4096 tiles take 12 and leave 10 for 1024. Raising the tile limit thus
    // lowers the polygon limit.
    params.maxPolys = 1 << std::min(16, 22 - tileBits);
    if (dtStatusFailed(mesh->init(&params))) {
        Debug::LogError("NavWorld: could not create the nav mesh");
        DestroyMesh();
        return false;
    }
    query.reset(dtAllocNavMeshQuery());
    planner.reset(dtAllocNavMeshQuery());
    query->init(mesh.get(), kQueryNodes);
    planner->init(mesh.get(), kPlannerNodes);
    return true;
}

/// Builds the data of one tile from the sources overlapping it; null when it holds no ground.
TileDataPtr NavWorld::Impl::BuildTileData(rcContext& ctx, int tx, int tz, int& dataSize) const {
    dataSize = 0;
    const NavMeshSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.AgentMaxSlope;
    // Settings in world units become whole cells, rounded to the strict side: height and radius
    // up, climb down. With cells of 0.2, a height of 1.9 gives 10, a climb of 0.5 gives 2 and a
    // radius of 0.5 gives 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.AgentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 4 * 4;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = std::clamp(s.TileSizeCells, 16, 256);
    // The tile is built with a margin on each side so that erosion and regions near its edge see
    // the neighbours' geometry. The margin must match the one in MarkDirty, or a change could
    // leave a neighbouring tile stale. For 64 cells and a border of 6 the field is 76 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    const float tw = TileWorldSize();
    // Only x and z are known at this point; the heights come from the sources found in the tile.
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
        // The test uses the widened box, so a source lying wholly in the margin still takes part.
        if (!src.bounds.OverlapsXZ(bmin, bmax)) continue;
        inTile.push_back(&src);
        yRange.Add(src.bounds);
        anyGround |= !src.obstacle;
    }
    // Obstacles alone give nothing to walk on, so the Recast steps are skipped.
    if (!anyGround) return nullptr;
    bmin[1] = yRange.min.y - 1.0f;
    // Leaves headroom above the highest source, so an agent standing on top still fits in the
    // field.
    bmax[1] = yRange.max.y + s.AgentHeight + 1.0f;
    dtVcopy(cfg.bmin, bmin);
    dtVcopy(cfg.bmax, bmax);

    std::unique_ptr<rcHeightfield, FreeWith<rcFreeHeightField>> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;

    // A slope limit of 45 degrees gives 0.707: the normal's upward share must exceed it for the
    // triangle to be ground.
    const float walkableCos = std::cos(s.AgentMaxSlope / 180.0f * std::numbers::pi_v<float>);
    std::vector<unsigned char> areas;
    for (const SourceSnapshot* src : inTile) {
        const int nt = static_cast<int>(src->verts.size() / 9);
        // Every triangle starts as not walkable. Obstacles stay that way but are still rasterized,
        // so they remain solid and take up headroom.
        areas.assign(static_cast<size_t>(nt), RC_NULL_AREA);
        if (!src->obstacle) {
            for (int t = 0; t < nt; ++t) {
                const float* v = &src->verts[static_cast<size_t>(t) * 9];
                float e0[3], e1[3], n[3];
                dtVsub(e0, v + 3, v);
                dtVsub(e1, v + 6, v);
                dtVcross(n, e0, e1);
                const float len = dtVlen(n);
                // A triangle without area has no normal; skipping it avoids a division by zero and
                // leaves it not walkable.
                if (len <= 1e-8f) continue;
                // For a box the sign counts: its top gives +1 and its underside -1, which fails
                // the slope test. Other meshes use the absolute value, so a flipped floor still
                // counts.
                const float up = src->meshWinding ? std::fabs(n[1]) / len : n[1] / len;
                if (up > walkableCos) areas[static_cast<size_t>(t)] = src->area;
            }
        }
        rcRasterizeTriangles(&ctx, src->verts.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    }

    // This filter can make spans walkable when they lie within a climb of walkable ground, while
    // the next two take walkability away. It therefore runs first, or it could undo their work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeWith<rcFreeCompactHeightfield>> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    // The compact field holds what the remaining steps need, so the larger one is freed early.
    solid.reset();

    // Ground under and inside an obstacle is cut out before the erosion, so the erosion then
    // keeps agents a radius away from it.
    for (const SourceSnapshot* src : inTile) {
        if (!src->obstacle) continue;
        // The cut starts one climb below the obstacle. One hanging 0.3 above a floor at 0, with a
        // climb of 0.5, cuts from -0.2 and so takes the floor beneath it as well.
        const float hmin = src->bounds.min.y - s.AgentMaxClimb;
        const float hmax = src->bounds.max.y;
        const int nt = static_cast<int>(src->verts.size() / 9);
        for (int t = 0; t < nt; ++t) {
            const float* v = &src->verts[static_cast<size_t>(t) * 9];
            // Twice the signed area of the triangle seen from above. Corners (0, 0), (2, 0) and
            // (0, 3) in x and z give 2 * 3 - 0 = 6.
            const float cross = (v[3] - v[0]) * (v[8] - v[2]) - (v[5] - v[2]) * (v[6] - v[0]);
            if (std::fabs(cross) < 1e-6f) continue;  // a wall seen edge-on has no footprint
            rcMarkConvexPolyArea(&ctx, v, 3, hmin, hmax, RC_NULL_AREA, *chf);
        }
    }

    // The order matters: regions grow from the distance field, which must be measured on the
    // eroded area. The border size keeps the margin out of the regions, so neighbouring tiles meet
    // at the tile edge instead of overlapping.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return nullptr;
    std::unique_ptr<rcContourSet, FreeWith<rcFreeContourSet>> cset(rcAllocContourSet());
    // No contours means that nothing walkable is left, which is an ordinary empty tile and not
    // worth a warning.
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) || cset->nconts == 0)
        return nullptr;
    std::unique_ptr<rcPolyMesh, FreeWith<rcFreePolyMesh>> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) || pmesh->npolys == 0) return nullptr;
    std::unique_ptr<rcPolyMeshDetail, FreeWith<rcFreePolyMeshDetail>> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return nullptr;
    // Detour indexes a tile's vertices with 16 bits and refuses this many, so the cause is
    // reported here first.
    if (pmesh->nverts >= 0xffff) {
        Debug::LogWarning("NavWorld: tile " + std::to_string(tx) + "," + std::to_string(tz) +
                          " has too many vertices; it is left out");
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
    // Detour wants these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.AgentHeight;
    params.walkableRadius = s.AgentRadius;
    params.walkableClimb = s.AgentMaxClimb;
    params.tileX = tx;
    // Detour's tile y runs along the world's z axis.
    params.tileY = tz;
    params.tileLayer = 0;
    // The contour step has already taken the margin off these bounds. Vertices are stored relative
    // to them, so using cfg.bmin here would shift the tile by the border.
    dtVcopy(params.bmin, pmesh->bmin);
    dtVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    if (!dtCreateNavMeshData(&params, &navData, &dataSize)) {
        dataSize = 0;
        return nullptr;
    }
    return TileDataPtr(navData);
}

// Swaps one tile of an existing mesh. The old tile must go first because Detour refuses a second
// one at the same place; if the new data is null, the place stays empty.
void NavWorld::Impl::BuildTile(int tx, int tz) {
    if (dtTileRef old = mesh->getTileRefAt(tx, tz, 0)) mesh->removeTile(old, nullptr, nullptr);
    int size = 0;
    TileDataPtr data = BuildTileData(ctx, tx, tz, size);
    AddTile(tx, tz, std::move(data), size);
}

void NavWorld::Impl::AddTile(int tx, int tz, TileDataPtr data, int size) {
    // Empty tiles count as built too, so this can exceed the number of tiles in the mesh.
    ++tilesBuilt;
    if (!data) return;
    const dtMeshHeader* header = reinterpret_cast<const dtMeshHeader*>(data.get());
    // The bounds only grow here and are not shrunk when BuildTile removes a tile, so they may be
    // wider than the current ground. SamplePosition uses them just to limit its search.
    meshBounds.Add(ToVec(header->bmin));
    meshBounds.Add(ToVec(header->bmax));
    // The mesh frees the data with its tile once it took it; a refused tile's data is ours.
    if (dtStatusSucceed(mesh->addTile(data.get(), size, DT_TILE_FREE_DATA, 0, nullptr))) {
        data.release();
    } else {
        Debug::LogWarning("NavWorld: tile " + std::to_string(tx) + "," + std::to_string(tz) +
                          " does not fit in the nav mesh (raise NavMeshSettings::MaxTiles)");
    }
}

int NavWorld::Impl::TileCount() const {
    if (!mesh) return 0;
    int n = 0;
    const dtNavMesh* m = mesh.get();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // The mesh holds a fixed array of slots; one without a header is free.
        if (t && t->header) ++n;
    }
    return n;
}

// Rebuilds mesh and crowd from nothing. Agent places are read before the old crowd is destroyed,
// the tiles are built in parallel and added in order, and the agents join once the ground is
// complete.
void NavWorld::Impl::BuildAll() {
    dirtyTiles.clear();
    fullRebuildPending = false;
    // Agents in the crowd keep their places across the rebuild and join the new crowd.
    std::vector<std::pair<int, Vector3>> placed;
    for (size_t i = 0; i < agents.size(); ++i)
        if (agents[i].agent && agents[i].crowdIndex >= 0 && crowd)
            placed.push_back({static_cast<int>(i), ToVec(crowd->getAgent(agents[i].crowdIndex)->npos)});
    DestroyMesh();
    for (auto& r : agents) {
        r.crowdIndex = -1;
        if (r.agent) KeepVelocity(r, {});
    }

    Bounds all;
    bool anyGround = false;
    for (const auto& s : sources) {
        all.Add(s.bounds);
        anyGround |= !s.obstacle;
    }
    // Without any ground there is no mesh and no crowd, and the agents stay outside with
    // crowdIndex -1.
    if (!anyGround || !CreateMesh()) return;
    const float tw = TileWorldSize();
    // Sources from x = -3 to 25 on tiles 10 wide give columns -1 to 2, four in all.
    const int x0 = static_cast<int>(std::floor(all.min.x / tw)), x1 = static_cast<int>(std::floor(all.max.x / tw));
    const int z0 = static_cast<int>(std::floor(all.min.z / tw)), z1 = static_cast<int>(std::floor(all.max.z / tw));
    // A tile's data depends on the sources and the settings alone: a few threads build the tiles
    // at once, then they join the mesh in the order of a build one by one (the same refs).
    struct Built {
        int x = 0, z = 0, size = 0;
        TileDataPtr data;
    };
    std::vector<Built> tiles;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) tiles.push_back({x, z, 0, nullptr});
    // Each worker draws the next index from this counter, so no two get the same tile. They write
    // to separate elements of a vector that keeps its size, which needs no lock.
    std::atomic<size_t> next{0};
    auto build = [&] {
        // Each thread has its own context, with logging and timers off, instead of sharing the
        // member one.
        rcContext context(false);
        for (size_t i = next++; i < tiles.size(); i = next++) tiles[i].data = BuildTileData(context, tiles[i].x, tiles[i].z, tiles[i].size);
    };
    // Counts this thread as well. Five tiles on eight cores give min(2, 4) = 2, so one helper; a
    // single tile gives 0 and no helper. The clamp also covers hardware_concurrency returning 0
    // when it is unknown.
    const size_t threads = std::min<size_t>(tiles.size() / 2, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(build);
        } catch (const std::system_error&) {
            break;  // no thread to be had: this one builds the rest
        }
    }
    build();
    // The results may be read only after every helper has finished.
    for (std::thread& helper : helpers) helper.join();
    for (Built& t : tiles) AddTile(t.x, t.z, std::move(t.data), t.size);
    CreateCrowd(std::max(settings.MaxAgents, 1));
    for (auto& [slot, pos] : placed) agents[static_cast<size_t>(slot)].agent->GetTransform().SetPosition(pos);
    for (size_t i = 0; i < agents.size(); ++i)
        if (agents[i].agent) TryJoin(static_cast<int>(i));
}

/// Rebuilds up to `maxTiles` dirty tiles (all when 0); the rest wait for the next call.
void NavWorld::Impl::RebuildDirty(int maxTiles) {
    // Without a mesh there is nothing to patch, so the first dirty tile leads to a full build.
    if (fullRebuildPending || (!mesh && !dirtyTiles.empty())) {
        BuildAll();
        return;
    }
    if (dirtyTiles.empty()) return;
    AbandonSearch();
    for (int built = 0; !dirtyTiles.empty() && (maxTiles <= 0 || built < maxTiles); ++built) {
        const auto [x, z] = *dirtyTiles.begin();
        // The tile leaves the set before it is built, so a limited call makes progress and the
        // next one goes on with the rest.
        dirtyTiles.erase(dirtyTiles.begin());
        BuildTile(x, z);
    }
    if (!crowd) CreateCrowd(std::max(settings.MaxAgents, 1));
    // Paths through rebuilt tiles hold stale polygons: plan everyone again, in queue order.
    for (auto& r : agents) {
        if (!r.agent) continue;
        if (r.crowdIndex < 0) {
            r.joinRetry = 0.0f;  // new ground may be under it now
        } else if (r.hasDestination) {
            // AgentPathPending reports true from here until the agent is planned again. hasPath is
            // left as it was.
            r.planned = false;
            r.resting = false;
        }
    }
}

}  // namespace bc
