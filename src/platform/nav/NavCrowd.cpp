#include "platform/nav/NavWorldImpl.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"

// The crowd: joining and leaving it, steering each member toward its plan, braking, obstacles,
// and the per-frame step that writes the members' places back to their transforms.

namespace bc {

void NavWorld::Impl::DestroyCrowd() {
    membersChanged = true;
    crowd.reset();
    crowdMembers = nullptr;
    crowdCapacity = 0;
}

void NavWorld::Impl::SetupAvoidance() {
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

void NavWorld::Impl::CreateCrowd(int capacity) {
    DestroyCrowd();
    crowd.reset(dtAllocCrowd());
    // The crowd files its members in cells three times the radius it is given, and a neighbour
    // search keeps the first 32 members it meets in the cells it covers: in a packed crowd, cells
    // much wider than the search would lose the nearest neighbours among the far ones.
    const float cell = std::max(settings.NeighbourGridCell, 0.3f);
    if (!crowd->init(capacity, cell / 3.0f, mesh.get())) {
        Debug::LogError("NavWorld: could not create the crowd");
        DestroyCrowd();
        return;
    }
    crowdCapacity = capacity;
    crowdMembers = crowd->getEditableAgent(0);
    SetupAvoidance();
    for (size_t i = 0; i < filterMasks.size(); ++i)
        crowd->getEditableFilter(static_cast<int>(i))->setIncludeFlags(IncludeFlags(filterMasks[i]));
}

int NavWorld::Impl::FilterFor(int areaMask) {
    for (size_t i = 0; i < filterMasks.size(); ++i)
        if (filterMasks[i] == areaMask) return static_cast<int>(i);
    if (filterMasks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
    filterMasks.push_back(areaMask);
    const int index = static_cast<int>(filterMasks.size() - 1);
    if (crowd) crowd->getEditableFilter(index)->setIncludeFlags(IncludeFlags(areaMask));
    return index;
}

dtCrowdAgentParams NavWorld::Impl::ParamsFor(const AgentRecord& r) const {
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

void NavWorld::Impl::TryJoin(int slot) {
    AgentRecord& r = agents[static_cast<size_t>(slot)];
    membersChanged = true;
    if (!crowd || r.crowdIndex >= 0) return;
    NavMeshAgent& a = *r.agent;
    const Vector3 pos = r.transform->Position();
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
    r.radius = params.radius;
    r.height = params.height;
    KeepVelocity(r, {});  // a new member stands
    r.warnedOffMesh = false;
    // Still marked idle from its old member, it takes a step before it may idle again.
    r.wokenForStep = false;
    // A fresh crowd member has no corridor: whatever was planned before is planned again (an
    // agent waiting in the queue keeps its place).
    const bool queued = r.plan == PlanState::Queued;
    r.ForgetPlan();
    if (queued) r.plan = PlanState::Queued;
    r.written = onMesh;
    if (!(onMesh == pos)) r.transform->SetPosition(onMesh);
}

void NavWorld::Impl::GrowCrowd() {
    const int capacity = std::max(crowdCapacity * 2, 16);
    Debug::Log("NavWorld: the crowd grows to " + std::to_string(capacity) + " agents");
    std::vector<int> members;
    for (size_t i = 0; i < agents.size(); ++i)
        if (agents[i].agent && agents[i].crowdIndex >= 0) {
            agents[i].agent->GetTransform().SetPosition(ToVec(crowd->getAgent(agents[i].crowdIndex)->npos));
            agents[i].crowdIndex = -1;
            KeepVelocity(agents[i], {});
            members.push_back(static_cast<int>(i));
        }
    AbandonSearch();
    CreateCrowd(capacity);
    for (int slot : members) TryJoin(slot);
}

void NavWorld::Impl::LeaveCrowd(AgentRecord& r) {
    membersChanged = true;
    if (dtCrowdAgent* ag = CrowdAgent(r); ag && r.idle) ag->state = DT_CROWDAGENT_STATE_WALKING;
    if (r.crowdIndex >= 0 && crowd) crowd->removeAgent(r.crowdIndex);
    r.crowdIndex = -1;
    KeepVelocity(r, {});
    r.ForgetPlan();
}

void NavWorld::Impl::FollowInPlace(AgentRecord& r, dtCrowdAgent& ag) {
    float dest[3];
    ToArr(r.destination, dest);
    const float* target = ag.corridor.getTarget();
    if (dtVdistSqr(dest, target) < 1e-6f) return;
    r.followed = true;
    if (!ag.corridor.moveTargetPosition(dest, query.get(), Filter(r.filter))) return;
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

void NavWorld::Impl::PrepareAgent(AgentRecord& r, dtCrowdAgent& ag) {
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
    // A standing agent neither steers nor avoids: its neighbours only push it out of their way,
    // and only those it overlaps can. It looks no further than the widest agent could reach;
    // once it walks again it looks as far as a walker does, walls included.
    const float walkerRange = p.radius * std::max(settings.NeighbourQueryRadii, 1.0f);
    if (maxSpeed <= 0.0f && settings.NarrowStandingQuery) {
        p.collisionQueryRange = std::min(walkerRange, p.radius + widestAgentRadius);
    } else if (p.collisionQueryRange != walkerRange) {
        p.collisionQueryRange = walkerRange;
        ag.boundary.reset();
    }
    unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (maxSpeed > 0.0f && settings.AvoidanceQuality > 0) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Shortcutting the corridor by a ray cast is the dearest step of the crowd; every fourth
    // frame per walking agent keeps the paths tight at a quarter of the cost.
    if (maxSpeed > 0.0f && ((frameCounter + static_cast<uint32_t>(&r - agents.data())) & 3u) == 0)
        flags |= DT_CROWD_OPTIMIZE_VIS;
    p.updateFlags = flags;
}

void NavWorld::Impl::WriteBack(AgentRecord& r, float dt) {
    dtCrowdAgent* ag = CrowdAgent(r);
    if (!ag) return;
    Transform& t = *r.transform;
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
        // Its ground went away under it: it waits where it is for ground to come back.
        LeaveCrowd(r);
        r.joinRetry = kJoinRetrySeconds;
        return;
    }
    if (r.idle && ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
        // It sat out the step standing still: nothing to write unless its transform was moved.
        const Vector3 at = t.Position();
        if (at.x == ag->npos[0] && at.y == ag->npos[1] && at.z == ag->npos[2]) return;
    }
    r.written = ToVec(ag->npos);
    t.SetPosition(r.written);
    if (const NavMeshAgent& a = *r.agent; a.UpdateRotation()) {
        const Vector3 flat{ag->vel[0], 0.0f, ag->vel[2]};
        if (flat.SqrMagnitude() > 0.01f) {
            const Quaternion want = Quaternion::LookRotation(flat);
            t.SetRotation(Quaternion::RotateTowards(t.Rotation(), want, a.AngularSpeed() * dt));
        }
    }
}

bool NavWorld::Impl::MayIdle(const AgentRecord& r, const dtCrowdAgent& ag) const {
    const auto still = [](const float* v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; };
    return settings.IdleStandingAgents && ag.params.maxSpeed <= 0.0f && r.hasDestination && r.hasPath &&
           r.plan == PlanState::Valid && !r.continuation && !r.followed && !Waiting(r) &&
           ag.targetState == DT_CROWDAGENT_TARGET_VALID && still(ag.vel) && still(ag.nvel) && still(ag.dvel);
}

void NavWorld::Impl::UpdateIdle(AgentRecord& r, dtCrowdAgent& ag) {
    // Woken before the last step, it took part in it and its neighbours are known: it may idle
    // again at once. Woken after it (pushed out of an obstacle), it takes one step in the crowd
    // first, so that they are.
    const bool woken = r.idle && ag.state != DT_CROWDAGENT_STATE_OFFMESH;
    const bool stepped = woken && r.wokenForStep;
    r.wokenForStep = false;
    const bool wasIdle = r.idle && !woken;
    if (wasIdle) ag.state = DT_CROWDAGENT_STATE_WALKING;
    r.idle = false;
    if ((woken && !stepped) || ag.state != DT_CROWDAGENT_STATE_WALKING || !MayIdle(r, ag)) return;
    if (!wasIdle) {
        // Its neighbours as the last step found them: any it overlaps by more than the slack
        // keeps it in the crowd. Pushed apart, two agents close on touching but in floats
        // never quite get there, and would keep each other in the crowd for ever.
        const float slack = std::max(settings.IdleOverlapSlack, 0.0f);
        for (int j = 0; j < ag.nneis; ++j) {
            const dtCrowdAgent* nei = crowd->getAgent(ag.neis[j].idx);
            const float reach = std::max(ag.params.radius + nei->params.radius - slack, 0.0f);
            if (dtVdist2DSqr(ag.npos, nei->npos) < reach * reach) return;
        }
    }
    ag.state = DT_CROWDAGENT_STATE_OFFMESH;
    r.idle = true;
}

void NavWorld::Impl::NoteForWake(int slot, const AgentRecord& r, const dtCrowdAgent& ag) {
    if (r.idle) {
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
            idleFound.push_back({static_cast<uint32_t>(slot), 0, {ag.npos[0], ag.npos[1], ag.npos[2]}, ag.params.radius});
    } else if (ag.state == DT_CROWDAGENT_STATE_WALKING) {
        walkers.push_back({{ag.npos[0], ag.npos[1], ag.npos[2]}, {ag.vel[0], ag.vel[1], ag.vel[2]}, ag.params.radius});
    }
}

void NavWorld::Impl::WakeTouchedIdlers(float dt) {
    // Idle agents by cell of the ground; an active agent wakes those it overlaps or may reach in
    // this step, so that the crowd's collisions between them are as if they had never idled.
    // Cells share buckets by hash: an agent of another cell met in a bucket is out of reach
    // unless its own cell is searched too, so the distance test alone decides.
    constexpr float kCell = 2.0f;
    auto cellOf = [](float v) { return static_cast<int32_t>(std::floor(v / kCell)); };
    if (idleFound.empty()) return;
    uint32_t buckets = 64;
    while (buckets < 2 * idleFound.size()) buckets *= 2;
    const uint32_t mask = buckets - 1;
    auto bucketOf = [mask](int32_t x, int32_t z) {
        return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u) & mask;
    };
    // Counting sort of the idle agents by bucket.
    idleBucketStart.assign(buckets + 1, 0);
    idleBucketOf.resize(idleFound.size());
    for (size_t k = 0; k < idleFound.size(); ++k) {
        idleBucketOf[k] = bucketOf(cellOf(idleFound[k].pos[0]), cellOf(idleFound[k].pos[2]));
        ++idleBucketStart[idleBucketOf[k] + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) idleBucketStart[b + 1] += idleBucketStart[b];
    idleSorted.resize(idleFound.size());
    idleFill.assign(idleBucketStart.begin(), idleBucketStart.end() - 1);
    for (size_t k = 0; k < idleFound.size(); ++k)
        idleSorted[static_cast<size_t>(idleFill[idleBucketOf[k]]++)] = idleFound[k];
    for (const WalkerEntry& w : walkers) {
        const float margin = dt * dtVlen(w.vel) + 0.02f;
        const float reach = w.radius + widestAgentRadius + margin;
        for (int32_t x = cellOf(w.pos[0] - reach); x <= cellOf(w.pos[0] + reach); ++x)
            for (int32_t z = cellOf(w.pos[2] - reach); z <= cellOf(w.pos[2] + reach); ++z) {
                const uint32_t b = bucketOf(x, z);
                for (int k = idleBucketStart[b]; k < idleBucketStart[b + 1]; ++k) {
                    const IdleEntry& e = idleSorted[static_cast<size_t>(k)];
                    const float touch = w.radius + e.radius + margin;
                    if (dtVdist2DSqr(w.pos, e.pos) < touch * touch) {
                        AgentRecord& idler = agents[e.slot];
                        CrowdAgent(idler)->state = DT_CROWDAGENT_STATE_WALKING;
                        idler.wokenForStep = true;
                        if (e.unlisted) disturbed.push_back(static_cast<int>(e.slot));
                    }
                }
            }
    }
}

bool NavWorld::Impl::SyncObstacles() {
    bool any = false;
    for (ObstacleRecord& o : obstacles)
        if (o.obstacle) {
            o.position = o.obstacle->GetTransform().Position();
            o.radius = o.obstacle->Radius();
            o.height = o.obstacle->Height();
            any = true;
        }
    return any;
}

bool NavWorld::Impl::InsideObstacle(const IdleEntry& e) const {
    // The same test as PushOutOfObstacles makes, on the place it rests at.
    for (const ObstacleRecord& o : obstacles) {
        if (!o.obstacle) continue;
        const float dx = e.pos[0] - o.position.x;
        const float dz = e.pos[2] - o.position.z;
        const float clear = e.radius + o.radius;
        if (dx * dx + dz * dz >= clear * clear) continue;
        const float height = agents[e.slot].height;
        if (std::fabs(e.pos[1] - o.position.y) <= std::max(height, o.height)) return true;
    }
    return false;
}

// Obstacles are not crowd members: the crowd's separation would hold every agent that chases
// one (an enemy closing in on the hero) short of where it means to stop.
void NavWorld::Impl::PushOutOfObstacles(AgentRecord& r, dtCrowdAgent& ag) {
    if (ag.state != DT_CROWDAGENT_STATE_WALKING && !r.idle) return;
    for (const ObstacleRecord& o : obstacles) {
        if (!o.obstacle) continue;
        const float dx = ag.npos[0] - o.position.x;
        const float dz = ag.npos[2] - o.position.z;
        const float clear = ag.params.radius + o.radius;
        const float d2 = dx * dx + dz * dz;
        if (d2 >= clear * clear) continue;
        if (std::fabs(ag.npos[1] - o.position.y) > std::max(ag.params.height, o.height)) continue;
        float dir[3] = {dx, 0.0f, dz};
        if (d2 < 1e-8f) {
            // Dead centre: out sideways from where it was heading, or along +x.
            dtVset(dir, -ag.dvel[2], 0.0f, ag.dvel[0]);
            if (dtVlenSqr(dir) < 1e-8f) dtVset(dir, 1.0f, 0.0f, 0.0f);
        }
        dtVnormalize(dir);
        ag.state = DT_CROWDAGENT_STATE_WALKING;  // an idle one takes part again
        const float target[3] = {o.position.x + dir[0] * clear, ag.npos[1], o.position.z + dir[2] * clear};
        if (ag.corridor.movePosition(target, query.get(), Filter(r.filter))) dtVcopy(ag.npos, ag.corridor.getPos());
    }
}

void NavWorld::Impl::Step(float dt) {
    ++frameCounter;
    snapCache.clear();
    RebuildDirty(settings.MaxTileBuildsPerFrame);
    if (!crowd) return;

    // Join retries, and the widest radius among the crowd's members once they are in (the same
    // as last frame while no agent joined or left).
    const float lastWidest = widestAgentRadius;
    if (membersChanged || outsideCrowd > 0) {
        const dtCrowdAgent* const membersBefore = crowdMembers;
        widestAgentRadius = 0.0f;
        for (size_t i = 0; i < agents.size(); ++i) {
            AgentRecord& r = agents[i];
            if (!r.agent) continue;
            if (r.crowdIndex < 0) {
                r.joinRetry -= dt;
                // Retry now and then, and at once when something put the agent somewhere else.
                if (r.joinRetry <= 0.0f || (r.transform->Position() - r.written).SqrMagnitude() > 1e-4f)
                    TryJoin(static_cast<int>(i));
            }
            if (r.crowdIndex >= 0 && crowdMembers) widestAgentRadius = std::max(widestAgentRadius, r.radius);
        }
        if (crowdMembers != membersBefore) {
            // The crowd grew and everyone joined it anew.
            widestAgentRadius = 0.0f;
            for (const AgentRecord& r : agents)
                if (r.agent && r.crowdIndex >= 0 && crowdMembers)
                    widestAgentRadius = std::max(widestAgentRadius, r.radius);
        }
        membersChanged = false;
    }

    // Preparing: steering, braking and idling. A resting agent would be prepared exactly as the
    // last time (a standing agent's query range depends on the widest radius too).
    const bool mayRest = widestAgentRadius == lastWidest;
    const dtCrowdAgent* const membersPrepared = crowdMembers;
    idleFound.clear();
    walkers.clear();
    writeList.clear();
    disturbed.clear();
    outsideCrowd = 0;
    // Most agents rest, and all the walk reads of them is their record and their transform:
    // the transforms are fetched some records ahead, so that their loads overlap.
    constexpr size_t kFetchAhead = 16;
    for (size_t i = 0; i < agents.size(); ++i) {
        if (i + kFetchAhead < agents.size())
            if (const Transform* ahead = agents[i + kFetchAhead].transform) ahead->PrefetchPose();
        AgentRecord& r = agents[i];
        if (!r.agent) continue;
        if (r.crowdIndex < 0) {
            ++outsideCrowd;
            continue;
        }
        const Vector3 at = r.transform->Position();
        if ((at - r.written).SqrMagnitude() > 1e-4f) {
            // Placed by hand (a pool, a portal): take it up from there, as a warp would.
            LeaveCrowd(r);
            TryJoin(static_cast<int>(i));
        }
        if (r.resting && mayRest && r.crowdIndex >= 0 && crowdMembers) {
            // Found where it rests, it has nothing to write back unless disturbed in the step
            // (nothing but the navigation moves an agent's transform until then).
            const bool there = at.x == r.restPos.x && at.y == r.restPos.y && at.z == r.restPos.z;
            if (!there) writeList.push_back(static_cast<int>(i));
            idleFound.push_back({static_cast<uint32_t>(i), there, {r.restPos.x, r.restPos.y, r.restPos.z}, r.radius});
            continue;
        }
        writeList.push_back(static_cast<int>(i));
        r.resting = false;
        if (dtCrowdAgent* ag = CrowdAgent(r)) {
            r.followed = false;
            PrepareAgent(r, *ag);
            UpdateIdle(r, *ag);
            NoteForWake(static_cast<int>(i), r, *ag);
        }
    }
    const bool remade = crowdMembers != membersPrepared;
    if (remade) {
        // The crowd was made anew meanwhile: file its members as they are now (none rests).
        idleFound.clear();
        walkers.clear();
        for (size_t i = 0; i < agents.size(); ++i)
            if (const AgentRecord& r = agents[i]; r.agent)
                if (const dtCrowdAgent* ag = CrowdAgent(r)) NoteForWake(static_cast<int>(i), r, *ag);
    }

    RunPlanner();
    const bool anyObstacle = SyncObstacles();
    WakeTouchedIdlers(dt);
    if (dt > 0.0f) {
        // The crowd's step first looks at every member for whether it is in use, then files it
        // in its neighbour grid by place and radius: three cache lines of each of its large
        // members, one member after another. Asked for all at once, their loads overlap.
        for (int k = 0; k < crowdCapacity; ++k) {
            const dtCrowdAgent& ag = crowdMembers[k];
            __builtin_prefetch(&ag.active);
            __builtin_prefetch(ag.npos);
            __builtin_prefetch(&ag.params.radius);
        }
        crowd->update(dt, nullptr);
    }

    // Obstacles push agents out, and the agents write their places back. One that rested
    // through the step, pushed by nothing and found where it stood, has nothing to write.
    if (remade) {
        for (AgentRecord& r : agents)
            if (r.agent) FinishStep(r, anyObstacle, dt);
        return;
    }
    if (anyObstacle)
        for (const IdleEntry& e : idleFound)
            if (e.unlisted && InsideObstacle(e)) disturbed.push_back(static_cast<int>(e.slot));
    const std::vector<int>* list = &writeList;
    if (!disturbed.empty()) {
        std::sort(disturbed.begin(), disturbed.end());
        disturbed.erase(std::unique(disturbed.begin(), disturbed.end()), disturbed.end());
        writeMerged.resize(writeList.size() + disturbed.size());
        std::merge(writeList.begin(), writeList.end(), disturbed.begin(), disturbed.end(), writeMerged.begin());
        list = &writeMerged;
    }
    for (int slot : *list) FinishStep(agents[static_cast<size_t>(slot)], anyObstacle, dt);
}

void NavWorld::Impl::FinishStep(AgentRecord& r, bool anyObstacle, float dt) {
    r.resting = false;
    dtCrowdAgent* ag = CrowdAgent(r);
    if (ag && anyObstacle) PushOutOfObstacles(r, *ag);
    WriteBack(r, dt);
    if ((ag = CrowdAgent(r))) {
        KeepVelocity(r, ToVec(ag->vel));
        if (r.idle && ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
            r.resting = true;
            r.restPos = ToVec(ag->npos);
        }
    }
}

}  // namespace bc
