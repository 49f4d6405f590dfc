#pragma once

#include "platform/graphics/Mesh.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/WorldPoses.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace bc {

/// Draws a mesh at its object's transform in its own material colour (times the vertex colours).
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, bc::Color color = bc::Color::White()) : _mesh(std::move(mesh)) {
        _materialColor = color;
    }

    const std::shared_ptr<const Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }
    /// Whether the mesh darkens the ground and other meshes under the light.
    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool v) { _castShadows = v; }
    /// Unlit meshes show their colour as it is, without light, shadow or fog darkening
    /// (glowing things: portals, pickups' sparkle, magic).
    bool Unlit() const { return _unlit; }
    void SetUnlit(bool v) { _unlit = v; }
    /// The renderer's copy of the model matrix, made again only when the transform moved.
    WorldPoses::KeptMatrix& DrawnMatrix() const { return _drawnMatrix; }
    /// The renderer's outline mark for this part: the code it draws with, valid for the one
    /// collection whose stamp it holds (stamps never repeat, so an old mark never matches).
    struct OutlineMark {
        uint64_t stamp = 0;
        float code = 0.0f;
    };
    OutlineMark& DrawnOutlineMark() const { return _outlineMark; }

private:
    std::shared_ptr<const Mesh> _mesh;
    bool _castShadows = true;
    bool _unlit = false;
    mutable WorldPoses::KeptMatrix _drawnMatrix;
    mutable OutlineMark _outlineMark;
};

}  // namespace bc
