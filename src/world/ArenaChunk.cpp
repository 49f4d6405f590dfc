/*
 * Grows an arena's ground around the hero and clears away what he leaves behind. Entering a
 * chunk's trigger makes the builder create a chunk on that side or corner, and the chunks then
 * find one another by raycast and link up in both directions. Sides 0 to 3 point to -x, +z, +x and
 * -z, so two steps on is the opposite side. The builder's list and the neighbour links both refer
 * to a chunk, so removing a single one has to clear both.
 */
#include "world/ArenaChunk.h"

#include "enemies/EnemyBase.h"
#include "hero/Player.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "world/Arena.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {

// A bit mask for layer 8, as the raycast takes it; the two constants below are plain layer
// numbers, compared with `Layer()`.
constexpr int ChunkLayerMask = 1 << 8;
constexpr int PickupLayer = 6;
constexpr int LooseGearLayer = 7;

/// The two sides of each corner.
constexpr int CornerSides[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};

// Gives -1 for an item not in the list, which the callers turn away before using it as an index.
template <class T>
int IndexOf(const std::vector<Ref<T>>& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Get() == item) return int(i);
    return -1;
}

}  // namespace

// ---- ChunkTrigger ------------------------------------------------------------------------------

void ChunkTrigger::OnTriggerEnter(Collider& other) {
    if (other.GetGameObject().GetComponent<Player>()) TriggerAlert.Invoke(*this);
}

// ---- ArenaChunk --------------------------------------------------------------------------------

Vector3 ArenaChunk::SideDirection(int side) {
    switch (side) {
        case 0: return {-1, 0, 0};
        case 1: return {0, 0, 1};
        case 2: return {1, 0, 0};
        default: return {0, 0, -1};
    }
}

// Position in the lists carries the meaning: trigger and spawn point `i` belong to side `i`, and
// diagonal trigger `i` belongs to row `i` of `CornerSides`.
void ArenaChunk::Configure(const Config& config) {
    _triggers.assign(config.triggers.begin(), config.triggers.end());
    _diagonalChunkTriggers.assign(config.diagonalChunkTriggers.begin(), config.diagonalChunkTriggers.end());
    _chunkSpawnPoints.assign(config.chunkSpawnPoints.begin(), config.chunkSpawnPoints.end());
}

void ArenaChunk::Awake() {
    // A chunk starts without links; they are filled by its own `CheckNeighbours` or by that of a
    // chunk which finds it.
    for (Ref<ArenaChunk>& n : _neighbours) n.Reset();
    for (const Ref<ChunkTrigger>& t : _triggers)
        if (ChunkTrigger* trigger = t.Get()) trigger->TriggerAlert.Add(*this, [this](ChunkTrigger& tr) { SpawnChunk(tr); });
    for (const Ref<ChunkTrigger>& t : _diagonalChunkTriggers)
        if (ChunkTrigger* trigger = t.Get()) trigger->TriggerAlert.Add(*this, [this](ChunkTrigger& tr) { DiagonalTrigger(tr); });
}

ArenaChunk* ArenaChunk::Neighbour(int side) const {
    return side >= 0 && side < Sides ? _neighbours[size_t(side)].Get() : nullptr;
}

Vector3 ArenaChunk::ExpectedPlace(int side) const {
    const Transform* point = size_t(side) < _chunkSpawnPoints.size() ? _chunkSpawnPoints[size_t(side)].Get() : nullptr;
    return point ? point->Position() : GetTransform().Position();
}

void ArenaChunk::SpawnChunk(ChunkTrigger& trigger) { SpawnChunk(IndexOf(_triggers, &trigger)); }

void ArenaChunk::SpawnChunk(int side) {
    // A linked side is left alone, so walking through the same trigger again does not stack a
    // second chunk there.
    if (side < 0 || side >= Sides || _neighbours[size_t(side)]) return;
    bc::ArenaBuilder* builder = _arenaBuilder.Get();
    const Transform* point = size_t(side) < _chunkSpawnPoints.size() ? _chunkSpawnPoints[size_t(side)].Get() : nullptr;
    if (!builder || !point) return;
    ArenaChunk* made = builder->CreateChunk(point->Position());
    if (!made) return;
    // The new chunk looks round first and links with whatever already stands beside it, not only
    // with this chunk. The check after it fills the sides still empty here.
    made->CheckNeighbours();
    CheckNeighbours();
}

// Fills a corner in three steps. For corner 0, sides 0 and 1, that is the chunk at -x, then from
// it the one at +z, which is the diagonal, and last this chunk's own +z side.
void ArenaChunk::DiagonalTrigger(ChunkTrigger& trigger) {
    const int corner = IndexOf(_diagonalChunkTriggers, &trigger);
    if (corner < 0 || corner >= 4) return;
    const int s1 = CornerSides[corner][0];
    const int s2 = CornerSides[corner][1];
    SpawnChunk(s1);
    ArenaChunk* first = _neighbours[size_t(s1)].Get();
    // The diagonal chunk is made from the first one, so without it the corner cannot be filled.
    if (!first) return;
    first->SpawnChunk(s2);
    SpawnChunk(s2);
    // The second chunk may have stood there before the diagonal one, so it looks again for links
    // it still lacks.
    if (ArenaChunk* second = _neighbours[size_t(s2)].Get()) second->CheckNeighbours();
}

void ArenaChunk::CheckNeighbours() {
    const Vector3 from = GetTransform().Position();
    for (int side = 0; side < Sides; ++side) {
        if (_neighbours[size_t(side)]) continue;
        // The query gives its hits in no order, and a ray grazes chunks beyond the neighbour too:
        // the neighbour is the nearest chunk standing where one on this side belongs.
        const Vector3 expected = ExpectedPlace(side);
        ArenaChunk* best = nullptr;
        float bestDistance = INFINITY;
        for (const RaycastHit& hit : Physics::RaycastAll(from, SideDirection(side), NeighbourRayLength, ChunkLayerMask,
                                                         QueryTriggerInteraction::Collide)) {
            if (!hit.collider) continue;
            ArenaChunk* chunk = hit.collider->GetGameObject().GetComponent<ArenaChunk>();
            if (!chunk || chunk == this) continue;
            // Judged by where the chunk stands and not by where the ray struck it, which rules out
            // chunks further along the ray.
            if (Vector3::Distance(chunk->GetTransform().Position(), expected) > NeighbourTolerance) continue;
            if (hit.distance < bestDistance) {
                bestDistance = hit.distance;
                best = chunk;
            }
        }
        _neighbours[size_t(side)].Reset(best);
        // The one found learns of this chunk too: otherwise, nearing that side of it later, it
        // would make a second chunk on top of this one.
        if (best && !best->_neighbours[size_t((side + 2) % Sides)]) best->_neighbours[size_t((side + 2) % Sides)].Reset(this);
    }
}

// Clears the first link to the given chunk; null or a chunk that is not linked changes nothing.
void ArenaChunk::RemoveNeighbour(ArenaChunk* chunk) {
    for (Ref<ArenaChunk>& n : _neighbours)
        if (chunk && n.Get() == chunk) {
            n.Reset();
            return;
        }
}

void ArenaChunk::DestroyThisChunk() {
    // Clearing the neighbours' links reopens their sides, so the ground can be made again when the
    // hero returns.
    for (const Ref<ArenaChunk>& n : _neighbours)
        if (ArenaChunk* neighbour = n.Get()) neighbour->RemoveNeighbour(this);
    if (bc::ArenaBuilder* builder = _arenaBuilder.Get()) builder->RemoveChunk(this);
    GetGameObject().GetScene().Destroy(GetGameObject());
}

// ---- ArenaBuilder ------------------------------------------------------------------------------

std::vector<ArenaChunk*> ArenaBuilder::CreatedChunks() const {
    std::vector<ArenaChunk*> out;
    // Entries whose chunk no longer exists are passed over, so the result can be shorter than the
    // list.
    for (const Ref<ArenaChunk>& c : _createdChunks)
        if (ArenaChunk* chunk = c.Get()) out.push_back(chunk);
    return out;
}

// Places and registers a chunk but neither checks whether the spot is taken nor links it;
// `SpawnChunk` does both.
ArenaChunk* ArenaBuilder::CreateChunk(Vector3 at) {
    if (_chunkTemplates.empty()) {
        // Warns once per builder, as the triggers can ask again and again.
        if (!_warnedEmpty) Debug::LogWarning(GetGameObject().Name() + ": no chunk templates; no chunk is made");
        _warnedEmpty = true;
        return nullptr;
    }
    const int index = Random::Range(0, int(_chunkTemplates.size()));
    ArenaChunk& chunk = Instantiate(_chunkTemplates[size_t(index)], at, Quaternion::Identity(), &GetTransform());
    chunk.SetArenaBuilder(this);
    // Every chunk is registered, the diagonal ones too, so that clearing the arena finds them all.
    _createdChunks.emplace_back(&chunk);
    return &chunk;
}

ArenaChunk* ArenaBuilder::SpawnInitialChunk(Transform& point) { return CreateChunk(point.Position()); }

void ArenaBuilder::DestroyAllChunks() {
    // Walks a copy, so the loop stays valid even if destroying a chunk changes the list. Links are
    // not undone one by one, since the whole list goes.
    const std::vector<Ref<ArenaChunk>> copy = _createdChunks;
    for (const Ref<ArenaChunk>& c : copy)
        if (ArenaChunk* chunk = c.Get()) chunk->GetGameObject().GetScene().Destroy(chunk->GetGameObject());
    _createdChunks.clear();
}

void ArenaBuilder::RemoveChunk(ArenaChunk* chunk) {
    auto it = std::find_if(_createdChunks.begin(), _createdChunks.end(), [chunk](const Ref<ArenaChunk>& c) { return c.Get() == chunk; });
    if (it != _createdChunks.end()) _createdChunks.erase(it);
}

// ---- PlayerRadialDestroyer ---------------------------------------------------------------------

void PlayerRadialDestroyer::OnTriggerExit(Collider& other) {
    // Only in an arena: elsewhere the warps between levels make everything "leave" the volume.
    const Arena* arena = GetGameObject().GetScene().FindObjectOfType<Arena>();
    if (!arena || !arena->Enabled()) return;
    GameObject& go = other.GetGameObject();
    if (ArenaChunk* chunk = go.GetComponent<ArenaChunk>()) {
        // Measured to the chunk's own position: one that left the volume but is still nearer than
        // `ChunkDistance` stays.
        if (Vector3::Distance(GetTransform().Position(), chunk->GetTransform().Position()) >= ChunkDistance)
            chunk->DestroyThisChunk();
        return;
    }
    if (go.Layer() == PickupLayer || go.Layer() == LooseGearLayer) {
        go.GetScene().Destroy(go);
        return;
    }
    // Enemies go through `ForceKill` and not a plain destroy; anything else that leaves is
    // ignored.
    if (EnemyBase* enemy = go.GetComponent<EnemyBase>()) enemy->ForceKill();
}

}  // namespace bc
