/*
 * Turns agents' destinations into polygon corridors, one search at a time. Enqueue puts an agent
 * in planQueue; RunPlanner takes entries from the front, snaps both ends to the mesh, advances a
 * sliced search within a budget, and hands the result to ApplyPath or the agent to FailPlan. The
 * search in flight lives in searchSlot, searchGeneration, searchTarget and searchTargetRef, and
 * may span several calls. Slots are paired with a generation throughout, so that work queued for
 * one agent is not applied to a later user of the same slot.
 */
#include "platform/nav/NavWorldImpl.h"

#include "platform/nav/NavMeshAgent.h"

// Path planning: snapping points to the mesh, the queue of agents waiting for a path, and the
// sliced A* whose result is loaded into an agent's corridor.

namespace bc {

/// Drops the search in flight (its polygons or crowd are about to go); its agent plans again.
void NavWorld::Impl::AbandonSearch() {
    // The slot is checked against the table's size before use, and -1 means no search is running.
    if (searchSlot >= 0 && searchSlot < static_cast<int>(agents.size())) {
        AgentRecord& r = agents[static_cast<size_t>(searchSlot)];
        // First in line again: it had waited its turn already.
        if (r.generation == searchGeneration && r.plan == PlanState::Queued)
            planQueue.push_front({searchSlot, searchGeneration});
    }
    searchSlot = -1;
}

// Finds the nearest polygon the filter admits, with ref and out describing the hit. On failure ref
// is 0 and out is left as it was.
bool NavWorld::Impl::Snap(Vector3 point, float horizontal, float vertical, int filter, dtPolyRef& ref, Vector3& out) {
    if (!query) return false;
    const float center[3] = {point.x, point.y, point.z};
    // A small box first: most points are on or just above the mesh, and a wide box touches
    // many more polygons.
    const float small[3] = {std::min(1.0f, horizontal), std::min(2.0f, vertical), std::min(1.0f, horizontal)};
    const float wide[3] = {horizontal, vertical, horizontal};
    float nearest[3];
    ref = 0;
    query->findNearestPoly(center, small, Filter(filter), &ref, nearest);
    // The wide search is worth running only if it is larger than the first. Extents of 10 and 10
    // try 1 by 2 first and then the full box; extents of 1 and 2 are covered by the first try.
    if (!ref && (horizontal > small[0] || vertical > small[1]))
        query->findNearestPoly(center, wide, Filter(filter), &ref, nearest);
    if (!ref) return false;
    out = ToVec(nearest);
    return true;
}

// Answers repeated requests for exactly the same point and filter from a small cache, then tries
// the hinted polygon, and only then searches the mesh. Entries hold polygon references, so they
// are good only for the mesh they were found on.
bool NavWorld::Impl::SnapCached(Vector3 point, int filter, dtPolyRef& ref, Vector3& out, dtPolyRef hint) {
    for (const auto& e : snapCache)
        if (e.filter == filter && e.point.x == point.x && e.point.y == point.y && e.point.z == point.z) {
            ref = e.ref;
            out = e.snapped;
            // A stored 0 is a remembered failure, so a point with no mesh near it is not searched
            // for again while its entry lasts.
            return ref != 0;
        }
    bool ok = SnapOnto(hint, point, filter, out);
    if (ok) ref = hint;
    else ok = Snap(point, settings.SnapHorizontal, settings.SnapVertical, filter, ref, out);
    // The sixteen latest, the oldest replaced first.
    const SnapEntry entry{point, filter, ok ? ref : 0, out};
    if (snapCache.size() < 16) snapCache.push_back(entry);
    else snapCache[snapCacheNext++ % 16] = entry;
    return ok;
}

// Checks one known polygon instead of searching: it must still exist, pass the filter, and lie
// directly under or over the point within climb height.
bool NavWorld::Impl::SnapOnto(dtPolyRef ref, Vector3 point, int filter, Vector3& out) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!ref || !query || !query->isValidPolyRef(ref, Filter(filter))) return false;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return false;
    const float p[3] = {point.x, point.y, point.z};
    float closest[3];
    bool over = false;
    if (dtStatusFailed(query->closestPointOnPoly(ref, p, closest, &over)) || !over) return false;
    // Over a polygon within the climb height counts as on it for the nearest-polygon search too.
    if (std::fabs(p[1] - closest[1]) > tile->header->walkableClimb) return false;
    out = ToVec(closest);
    return true;
}

void NavWorld::Impl::Enqueue(int slot) {
    AgentRecord& r = agents[static_cast<size_t>(slot)];
    r.plan = PlanState::Queued;
    // Records the destination this plan is for, so that later targets can be compared with it.
    r.planned = true;
    r.plannedDestination = r.destination;
    planQueue.push_back({slot, r.generation});
}

// Gives the polygon to start a search from and fills pos with the matching start point. The
// corridor's first polygon is preferred; if it is gone or barred by the filter, the mesh close to
// the agent is searched and pos moves to the snapped point. Returns 0 when neither works.
dtPolyRef NavWorld::Impl::AgentPoly(const AgentRecord& r, const dtCrowdAgent& ag, float* pos) {
    dtVcopy(pos, ag.npos);
    const dtPolyRef first = ag.corridor.getFirstPoly();
    if (first && query->isValidPolyRef(first, Filter(r.filter))) return first;
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (!Snap(ToVec(ag.npos), settings.AgentRadius * 2.0f, settings.AgentHeight, r.filter, ref, snapped)) return 0;
    ToArr(snapped, pos);
    return ref;
}

void NavWorld::Impl::ApplyPath(AgentRecord& r, dtCrowdAgent& ag, const std::vector<dtPolyRef>& found, bool reachedGoal) {
    // The agent kept walking while the search ran: start the path at the polygon it is on now.
    const dtPolyRef current = ag.corridor.getFirstPoly();
    std::vector<dtPolyRef> path;
    // Looks for the agent's polygon among the first 64 found and drops what lies before it:
    // standing on C, a path A, B, C, D becomes C, D.
    auto at = std::find(found.begin(), found.begin() + std::min<size_t>(found.size(), 64), current);
    if (at != found.begin() + std::min<size_t>(found.size(), 64)) {
        path.assign(at, found.end());
    } else if (current && query->isValidPolyRef(current, Filter(r.filter))) {
        dtPolyRef joint[32];
        int n = 0;
        // The agent has left the found path, so a short link of at most 32 polygons is sought back
        // to its start. If the link does not arrive there, the agent is queued for a fresh plan.
        const dtStatus st = query->findPath(current, found[0], ag.npos, ag.npos, Filter(r.filter), joint, &n, 32);
        if (dtStatusFailed(st) || n == 0 || joint[n - 1] != found[0]) {
            Enqueue(static_cast<int>(&r - agents.data()));
            return;
        }
        // The link's last polygon is also the first one found, so it is left out to avoid a
        // duplicate: link X, Y, A with path A, B gives X, Y, A, B.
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
    // The corridor's target must lie on its last polygon, which is not the goal's when the path
    // was shortened or the goal was not reached.
    if (cut || !reachedGoal || path.back() != searchTargetRef) {
        // Unreachable or cut: aim at the nearest point of the last polygon reached.
        float closest[3];
        if (dtStatusSucceed(query->closestPointOnPoly(path.back(), target, closest, nullptr))) dtVcopy(target, closest);
    }
    ag.corridor.setCorridor(target, path.data(), static_cast<int>(path.size()));
    // The wall segments gathered around the agent belong to its former corridor and must be
    // collected anew.
    ag.boundary.reset();
    ag.partial = false;
    ag.targetRef = path.back();
    dtVcopy(ag.targetPos, target);
    // Fills in the crowd's own target fields as if its request had completed, with no path queue
    // entry, so the crowd follows this corridor without planning one itself.
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetReplanTime = 0.0f;
    ag.targetState = DT_CROWDAGENT_TARGET_VALID;
    r.plan = PlanState::Valid;
    r.hasPath = true;
    // Set only when the path was cut for length; an unreachable goal alone leaves it false.
    r.continuation = cut;
}

void NavWorld::Impl::FailPlan(AgentRecord& r) {
    r.plan = PlanState::Failed;
    r.hasPath = false;
    // The agent may have no crowd member by now, in which case there is no move target to reset.
    if (CrowdAgent(r)) crowd->resetMoveTarget(r.crowdIndex);
}

// A search may last several calls, during which its agent can leave, lose its destination or be
// replaced in its slot; the result matters only if none of that happened.
bool NavWorld::Impl::SearchStillWanted() const {
    if (searchSlot < 0) return false;
    const AgentRecord& r = agents[static_cast<size_t>(searchSlot)];
    return r.agent && r.generation == searchGeneration && r.crowdIndex >= 0 && r.plan == PlanState::Queued &&
           r.hasDestination;
}

// Spends one call's budget on the queue, resuming an unfinished search before taking a new entry.
// With 4000 iterations, a search that uses 1500 leaves 2500 for the next agents.
void NavWorld::Impl::RunPlanner() {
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
            // Queue entries can outlive their reason, so each is checked when its turn comes. A
            // second entry for an agent already planned also falls out here, as its state is no
            // longer Queued.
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
            // The destination may have moved while the agent waited; this records the one really
            // searched for.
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
        // Charges at least one iteration, so the loop ends even if searches finish without
        // expanding a node.
        budget -= std::max(done, 1);
        // The budget is used up; searchSlot stays set, so the next call carries on with this
        // search.
        if (dtStatusInProgress(st)) return;
        AgentRecord& r = agents[static_cast<size_t>(searchSlot)];
        // Cleared before the result is applied, since ApplyPath may queue the same agent again.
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
        // A partial result ended at the reachable polygon nearest the goal, which ApplyPath must
        // know to choose the corridor's target.
        ApplyPath(r, *CrowdAgent(r), path, !dtStatusDetail(fin, DT_PARTIAL_RESULT));
    }
}

}  // namespace bc
