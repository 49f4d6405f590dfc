/*
 * Answers position and path questions on the nav mesh and keeps the records of sources, agents and
 * obstacles. Source changes just mark tiles dirty, and the mesh follows at the next rebuild.
 * Agents and obstacles hold a slot index into the record arrays, with -1 meaning not registered;
 * freed slots are reused, so the other indices stay valid. An agent can be registered without
 * being in the crowd, for instance while there is no mesh, so the agent calls check both the slot
 * and the crowd membership.
 */
#include "platform/nav/NavWorldImpl.h"

#include "platform/core/Transform.h"
#include "platform/math/SameBits.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"

#include <cmath>
#include <vector>

namespace bc {

namespace {

/// Collects, over the polygons a box touches, the one whose closest point is nearest to a point.
class NearestToPoint : public dtPolyQuery {
public:
    NearestToPoint(const dtNavMeshQuery& query, Vector3 point) : _query(query) { ToArr(point, _point); }

    // Detour hands over the polygons in batches, and the best one is kept between batches and
    // between queries. SamplePosition relies on this when it searches again with a larger box:
    // polygons met a second time change nothing.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(_query.closestPointOnPoly(refs[i], _point, closest, nullptr))) continue;
            const float d = dtVdist(closest, _point);
            // Strictly less, so of two equally near polygons the first one seen stays.
            if (d < distance) {
                distance = d;
                best = refs[i];
                point = ToVec(closest);
            }
        }
    }

    dtPolyRef best = 0;
    // Infinite until something is found, so the first polygon measured wins; best stays 0 if there
    // is none.
    float distance = INFINITY;
    Vector3 point{};

private:
    const dtNavMeshQuery& _query;
    float _point[3];
};

}  // namespace

// ---- NavWorld ---------------------------------------------------------------------------------

NavWorld::NavWorld() : _impl(std::make_unique<Impl>()) {}
// Defined here because the header only declares Impl, and destroying the unique_ptr needs the full
// type.
NavWorld::~NavWorld() = default;

const NavMeshSettings& NavWorld::Settings() const { return _impl->settings; }

void NavWorld::SetSettings(const NavMeshSettings& settings) {
    _impl->settings = settings;
    for (auto& r : _impl->agents) r.resting = false;
    // Sources without a mesh also lead to a build, since an earlier one may have produced none.
    if (_impl->mesh || !_impl->sources.empty()) _impl->BuildAll();
}

// A mesh can exist with no tiles, when the sources gave no walkable ground; that does not count.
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

// Finds the nearest point on polygons the area mask allows, searching in growing boxes. On a miss,
// hit keeps the asked point as its position and the call returns false.
bool NavWorld::SamplePosition(Vector3 point, float maxDistance, int areaMask, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    hit.position = point;
    // Written as a negated comparison so that a NaN distance is refused as well.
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
    // No point of the mesh bounds lies farther away than their farthest corner, so a larger
    // distance finds nothing more. For a flat mesh from 0 to 10 and a point at its middle, far is
    // (5, 0, 5), about 7.07 long, and even an infinite maxDistance becomes 8.07. This also makes
    // the loop end.
    const float limit = std::min(maxDistance, far.Magnitude() + 1.0f);
    NearestToPoint nearest(*_impl->query, point);
    float e = std::min(limit, 2.0f);
    for (;;) {
        // The 0.1 margin gives the box some thickness over a perfectly flat mesh.
        float lo[3] = {std::max(point.x - e, mb.min.x - 0.1f), std::max(point.y - e, mb.min.y - 0.1f),
                       std::max(point.z - e, mb.min.z - 0.1f)};
        float hi[3] = {std::min(point.x + e, mb.max.x + 0.1f), std::min(point.y + e, mb.max.y + 0.1f),
                       std::min(point.z + e, mb.max.z + 0.1f)};
        // A point far outside the mesh gives an empty box at first; the query is skipped and the
        // box grows.
        if (lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2]) {
            const float center[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
            const float half[3] = {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f};
            _impl->query->queryPolygons(center, half, &filter, &nearest);
        }
        // A hit farther away than e is not final, because something nearer may lie just outside
        // the box.
        if ((nearest.best && nearest.distance <= e) || e >= limit) break;
        // The box grows from 2 to 8 to 32. If the best so far is at 11 while e is 2, the next size
        // is 11 and not 8, enough to confirm it or find a nearer one.
        e = std::min(limit, std::max(e * 4.0f, nearest.best ? nearest.distance : 0.0f));
    }
    const dtPolyRef ref = nearest.best;
    const float d = nearest.distance;
    // The last box has corners beyond the limit, so the distance itself must still be checked.
    if (!ref || d > maxDistance) return false;
    const Vector3 found = nearest.point;
    unsigned char area = 0;
    _impl->mesh->getPolyArea(ref, &area);
    hit.position = found;
    hit.distance = d;
    // The same bit that BuildTileData sets as the polygon's flag: area 3 gives 8.
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

// Snaps both ends, finds the chain of polygons between them and pulls it straight into corners.
// The corners are filled for a partial path too, so false does not mean that they are empty.
bool NavWorld::CalculatePath(Vector3 from, Vector3 to, int areaMask, std::vector<Vector3>& corners) const {
    corners.clear();
    dtNavMeshQuery* query = _impl->query.get();
    if (!query) return false;
    NavMeshHit start, end;
    if (!SamplePosition(from, 4.0f, areaMask, start) || !SamplePosition(to, 4.0f, areaMask, end)) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(IncludeFlags(areaMask));
    // The points already lie on the mesh, so a small box is enough to find which polygon each one
    // is on.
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
    // A longer chain is cut at 256 polygons. Its last one then differs from endRef, so the path is
    // treated as partial.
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
    // The count goes up after the step, so whoever sees a new value also sees the moved agents.
    _impl->Step(dt);
    ++_agentsMoved;
}

void NavWorld::OnSceneUnloaded() {
    // The old scene's ground is gone; agents kept across the load wait for the new mesh where
    // they stand (their transforms already hold their places).
    Impl& m = *_impl;
    // These marks belong to the old ground; OnSceneLoaded builds the whole mesh anyway.
    m.dirtyTiles.clear();
    for (auto& r : m.agents) {
        // Agents outside the crowd hold no crowd index to clear and are left as they are.
        if (!r.agent || r.crowdIndex < 0) continue;
        // Cleared before the crowd is destroyed below, so that no record keeps an index into it.
        r.crowdIndex = -1;
        Impl::KeepVelocity(r, {});
        r.ForgetPlan();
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
            // Uses the bounds from the snapshot, which are the ones the mesh was built from, even
            // if the source has moved since.
            _impl->MarkDirty(it->bounds);
            list.erase(it);
            return;
        }
}

void NavWorld::RefreshSource(NavMeshSource& source) {
    SourceSnapshot* s = _impl->FindSource(source);
    if (!s) return;
    // Both the old and the new place need a rebuild: moving a wall from tile 0 to tile 3 must free
    // the ground in 0 and cut it in 3.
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
    // Taken after the slot is settled, because emplace_back may move the records and leave an
    // earlier reference dangling.
    AgentRecord& r = m.agents[static_cast<size_t>(slot)];
    r = AgentRecord{};
    r.agent = &agent;
    r.transform = &agent.GetTransform();
    agent._velocity = {};
    agent._hasDestination = false;
    // A new number for every registration, also when the slot is a reused one.
    r.generation = m.nextGeneration++;
    r.filter = m.FilterFor(agent.AreaMask());
    // The agent must know its slot before it tries to join the crowd.
    agent._slot = slot;
    ++agent._destinationChanges;
    m.TryJoin(slot);
}

void NavWorld::RemoveAgent(NavMeshAgent& agent) {
    Impl& m = *_impl;
    if (agent._slot < 0) return;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    // Leaving needs the crowd index in the record, so it comes before the record is cleared.
    m.LeaveCrowd(r);
    // A running search must not deliver its path to the next agent that gets this slot.
    if (m.searchSlot == agent._slot) m.searchSlot = -1;
    // An empty record has no agent, and the loops over the records skip it.
    r = AgentRecord{};
    agent._hasDestination = false;
    m.freeSlots.push_back(agent._slot);
    agent._slot = -1;
    ++agent._destinationChanges;
}

bool NavWorld::SetAgentDestination(NavMeshAgent& agent, Vector3 target) {
    Impl& m = *_impl;
    if (agent._slot < 0 || !m.query) return false;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    // The polygon of the last destination is offered as a starting guess, but not if the filter
    // has changed, since the new one may exclude it.
    const dtPolyRef hint = r.destinationFilter == r.filter ? r.destinationRef : 0;
    dtPolyRef ref = 0;
    Vector3 snapped;
    // A target that cannot be snapped leaves the earlier destination in force.
    if (!m.SnapCached(target, r.filter, ref, snapped, hint)) return false;
    // Compares the snapped points bit for bit. Asking for the same target every frame therefore
    // neither wakes a resting agent nor counts as a change.
    if (!r.hasDestination || !SameBits(snapped, r.destination)) {
        r.resting = false;
        ++agent._destinationChanges;
    }
    Impl::KeepDestination(r, snapped);
    r.destinationRef = ref;
    r.destinationFilter = r.filter;
    return true;
}

Vector3 NavWorld::AgentDestination(const NavMeshAgent& agent) const {
    // Without a destination the agent's own position is returned, so a caller measuring the
    // distance gets zero.
    return agent._slot >= 0 && agent._hasDestination ? agent._destination : agent.GetTransform().Position();
}

void NavWorld::ResetAgentPath(NavMeshAgent& agent) {
    Impl& m = *_impl;
    if (agent._slot < 0) return;
    m.ForgetDestination(m.agents[static_cast<size_t>(agent._slot)]);
}

void NavWorld::AgentParamsChanged(NavMeshAgent& agent) {
    Impl& m = *_impl;
    if (agent._slot < 0) return;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    // Updated even outside the crowd, because snapping a destination uses this filter. The crowd's
    // parameters are touched only for an agent that is in it.
    r.filter = m.FilterFor(agent.AreaMask());
    r.resting = false;
    m.membersChanged = true;  // its radius may have changed
    if (m.CrowdAgent(r)) {
        const dtCrowdAgentParams p = m.ParamsFor(r);
        m.crowd->updateAgentParameters(r.crowdIndex, &p);
        r.radius = p.radius;
        r.height = p.height;
    }
}

void NavWorld::AgentSteeringChanged(NavMeshAgent& agent) {
    if (agent._slot >= 0) _impl->agents[static_cast<size_t>(agent._slot)].resting = false;
}

// Has no effect on an agent outside the crowd, as there is no crowd velocity to set.
void NavWorld::SetAgentVelocity(NavMeshAgent& agent, Vector3 velocity) {
    Impl& m = *_impl;
    if (agent._slot < 0) return;
    AgentRecord& r = m.agents[static_cast<size_t>(agent._slot)];
    dtCrowdAgent* ag = m.CrowdAgent(r);
    if (!ag) return;
    r.resting = false;
    // The squared length is compared, so speeds below 0.00001 count as a stop.
    if (velocity.SqrMagnitude() < 1e-10f) {
        // Stop dead and forget the move target: the next SetDestination plans afresh.
        m.ForgetDestination(r);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        Impl::KeepVelocity(r, {});
        return;
    }
    ToArr(velocity, ag->vel);
    // Read back from the crowd agent, so the kept velocity matches what the crowd holds.
    Impl::KeepVelocity(r, ToVec(ag->vel));
}

bool NavWorld::AgentHasPath(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return false;
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    return r.crowdIndex >= 0 && r.hasDestination && r.hasPath;
}

bool NavWorld::AgentPathPending(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return false;
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    // Also true before the request is queued, so a new destination does not look finished in
    // between.
    return r.hasDestination && (r.plan == PlanState::Queued || !r.planned);
}

float NavWorld::AgentRemainingDistance(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return 0.0f;
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    const dtCrowdAgent* ag = _impl->CrowdAgent(r);
    if (!ag || !r.hasDestination) return 0.0f;
    // Until a valid path exists, the straight line to the destination stands in; the real walk may
    // be longer.
    if (!r.hasPath || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return Vector3::Distance(ToVec(ag->npos), r.destination);
    bool reachesEnd = false;
    // With no corners to add up, the distance to the end of the corridor is used.
    if (ag->ncorners == 0) return dtVdist(ag->npos, ag->corridor.getTarget());
    return Impl::CornerDistance(*ag, reachesEnd);
}

bool NavWorld::AgentOnNavMesh(const NavMeshAgent& agent) const {
    if (agent._slot < 0) return false;
    const AgentRecord& r = _impl->agents[static_cast<size_t>(agent._slot)];
    const dtCrowdAgent* ag = _impl->CrowdAgent(r);
    // Being in the crowd is not enough: Detour marks an agent invalid when it has lost its
    // polygon.
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

// Marks no tiles dirty: tiles are built from sources alone, so these records do not cut the mesh.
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
    // Snapping comes first, so a failed warp leaves the agent where it was, with its destination.
    if (!m.Snap(position, m.settings.SnapHorizontal, m.settings.SnapVertical, r.filter, ref, onMesh)) return false;
    m.LeaveCrowd(r);
    Impl::DropDestination(r);
    ++agent._destinationChanges;
    // The transform is moved between leaving and rejoining, so the agent joins again at the new
    // place.
    agent.GetTransform().SetPosition(onMesh);
    m.TryJoin(agent._slot);
    return true;
}

}  // namespace bc
