/*
 * Keeps the renderer list by hierarchy version; the stored version starts at UINT64_MAX so that
 * the first call gathers.
 */
#include "platform/graphics/Outline.h"

#include "platform/graphics/MeshRenderer.h"

namespace bc {

const std::vector<MeshRenderer*>& Outline::Renderers() const {
    const GameObject& go = GetGameObject();
    if (_renderersVersion != go.HierarchyVersion()) {
        _renderers = go.GetComponentsInChildren<MeshRenderer>();
        _renderersVersion = go.HierarchyVersion();
    }
    return _renderers;
}

}  // namespace bc
