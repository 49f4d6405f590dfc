#pragma once

#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

#include <array>
#include <vector>

namespace bc {

class ArenaBuilder;
class ArenaChunk;
class Collider;

/// A volume of a chunk that tells it the hero came near one of its edges or corners.
class ChunkTrigger : public Component {
public:
    /// Raised with the trigger itself when the hero's body enters; other bodies are ignored.
    Action<ChunkTrigger&> TriggerAlert;
    void OnTriggerEnter(Collider& other) override;
};

/// One unrotated ground piece of an endless arena. Its sides are numbered by world direction
/// (0: -x, 1: +z, 2: +x, 3: -z) and its corners between them (0: sides 0 and 1, 1: 1 and 2,
/// 2: 2 and 3, 3: 0 and 3). The hero nearing an open side makes the neighbour there; nearing a
/// corner makes both sides' neighbours and the diagonal one. Chunks find each other with rays
/// along the axes against the chunk layer, only when one is made.
class ArenaChunk : public Component {
public:
    static constexpr int Sides = 4;
    /// Reach of the rays that look for neighbours.
    static constexpr float NeighbourRayLength = 200.0f;
    /// How far from the expected place a hit chunk may lie and still count as the neighbour.
    static constexpr float NeighbourTolerance = 1.0f;
    static Vector3 SideDirection(int side);

    struct Config {
        /// Entry i watches the approach to side i.
        std::vector<ChunkTrigger*> triggers;
        /// Entry c watches corner c.
        std::vector<ChunkTrigger*> diagonalChunkTriggers;
        /// Entry i is where a new neighbour on side i is put.
        std::vector<Transform*> chunkSpawnPoints;
    };
    /// Called once by the arena builder, before the object wakes.
    void Configure(const Config& config);

    bc::ArenaBuilder* ArenaBuilder() const { return _arenaBuilder.Get(); }
    void SetArenaBuilder(bc::ArenaBuilder* builder) { _arenaBuilder.Reset(builder); }
    /// The chunk on `side`, or null while that side is open.
    ArenaChunk* Neighbour(int side) const;

    /// Tells its neighbours it is gone, leaves the registry and is destroyed.
    void DestroyThisChunk();
    /// Looks along each open side for a chunk standing at the expected place; a chunk found
    /// there takes this one as its neighbour on that side too, if its side is open.
    void CheckNeighbours();
    /// Forgets `chunk` on the first side that holds it.
    void RemoveNeighbour(ArenaChunk* chunk);

    void Awake() override;

private:
    void SpawnChunk(ChunkTrigger& trigger);
    void SpawnChunk(int side);
    void DiagonalTrigger(ChunkTrigger& trigger);
    Vector3 ExpectedPlace(int side) const;

    Ref<bc::ArenaBuilder> _arenaBuilder;
    std::vector<Ref<ChunkTrigger>> _triggers;
    std::vector<Ref<ChunkTrigger>> _diagonalChunkTriggers;
    std::vector<Ref<Transform>> _chunkSpawnPoints;
    std::array<Ref<ArenaChunk>, Sides> _neighbours;
};

/// The arena's registry of chunks and the templates new ones are drawn from.
class ArenaBuilder : public Component {
public:
    void SetChunkTemplates(std::vector<Template<ArenaChunk>> templates) { _chunkTemplates = std::move(templates); }
    const std::vector<Template<ArenaChunk>>& ChunkTemplates() const { return _chunkTemplates; }
    /// Living registered chunks.
    std::vector<ArenaChunk*> CreatedChunks() const;

    /// A chunk from a random template at `at`, unrotated, under the builder, registered. Null,
    /// with a warning the first time, when there are no templates.
    ArenaChunk* CreateChunk(Vector3 at);
    /// A first chunk at `point`; no neighbour search.
    ArenaChunk* SpawnInitialChunk(Transform& point);
    /// Destroys every registered chunk (their neighbours are not told) and empties the registry.
    void DestroyAllChunks();
    void RemoveChunk(ArenaChunk* chunk);

private:
    std::vector<Template<ArenaChunk>> _chunkTemplates;
    std::vector<Ref<ArenaChunk>> _createdChunks;
    bool _warnedEmpty = false;
};

/// A large volume on a child of the hero: what leaves it is far behind him. Chunks 200 or more
/// away are destroyed, loose pickups and gear removed, enemies killed without loot. Acts only
/// while an arena level is active: the warps between other levels make everything "leave" it.
class PlayerRadialDestroyer : public Component {
public:
    static constexpr float ChunkDistance = 200.0f;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace bc
