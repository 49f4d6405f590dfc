/*
 * Spreads one colour over a list of mesh renderers held through Ref. Parts enter by AddPart or
 * CollectParts, and Awake uses the latter only when the list is empty. Entries of destroyed parts
 * stay in the list, so each reader tests Get() before using one.
 */
#include "platform/graphics/SkinnedMeshRenderer.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace bc {

void SkinnedMeshRenderer::AddPart(MeshRenderer& part) {
    const bool known = std::any_of(_parts.begin(), _parts.end(), [&](const Ref<MeshRenderer>& p) { return p.Get() == &part; });
    if (!known) _parts.emplace_back(part);
    // Runs for a known part too, so adding it again resets its colour.
    part.SetMaterialColor(_materialColor);
}

void SkinnedMeshRenderer::CollectParts() {
    for (MeshRenderer* r : GetGameObject().GetComponentsInChildren<MeshRenderer>(true)) {
        const bool known = std::any_of(_parts.begin(), _parts.end(), [&](const Ref<MeshRenderer>& p) { return p.Get() == r; });
        // Unlike AddPart, this leaves the part's own colour as it is.
        if (!known) _parts.emplace_back(*r);
    }
}

std::vector<MeshRenderer*> SkinnedMeshRenderer::Parts() const {
    std::vector<MeshRenderer*> out;
    for (const Ref<MeshRenderer>& p : _parts)
        if (MeshRenderer* r = p.Get()) out.push_back(r);
    return out;
}

bc::Color SkinnedMeshRenderer::MaterialColor() const {
    for (const Ref<MeshRenderer>& p : _parts)
        if (MeshRenderer* r = p.Get()) return r->MaterialColor();
    return _materialColor;
}

void SkinnedMeshRenderer::SetMaterialColor(bc::Color c) {
    // Kept for parts added later and for reading when no part lives.
    _materialColor = c;
    for (const Ref<MeshRenderer>& p : _parts)
        if (MeshRenderer* r = p.Get()) r->SetMaterialColor(c);
}

std::vector<Renderer*> SkinnedMeshRenderer::MaterialRenderers() {
    std::vector<Renderer*> out;
    for (const Ref<MeshRenderer>& p : _parts)
        if (MeshRenderer* r = p.Get()) out.push_back(r);
    return out;
}

void SkinnedMeshRenderer::Awake() {
    // A body built without explicit parts takes the meshes of its rig.
    if (_parts.empty()) CollectParts();
}

}  // namespace bc
