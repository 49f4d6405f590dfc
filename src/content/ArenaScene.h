#pragma once

#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"

namespace bc {
class ArenaChunk;
}

namespace bc::content {

/// Side of the square arena chunks.
inline constexpr float ChunkSize = 30.0f;
/// Radius of the hero's far-behind volume: every chunk that leaves it stands at least 200 away
/// (200 plus a chunk's half diagonal, and a margin).
inline constexpr float FarBehindRadius = 225.0f;

/// The arena chunk templates: ground 30 x 30 with its own scenery, edge volumes 10 m deep inside
/// each side, corner volumes and the four places of the neighbours.
std::vector<Template<ArenaChunk>> ArenaChunkTemplates();

/// A development arena: the hero on one chunk, the ground growing around him as he walks and
/// cut back far behind him.
void BuildArenaScene(Scene& scene);

}  // namespace bc::content
