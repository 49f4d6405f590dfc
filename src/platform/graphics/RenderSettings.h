#pragma once

#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace bc {

/// The scene's light, ambient, sky and fog. An engine service: a scene builder sets what it wants
/// through `RenderSettings::Get()`; it is put back to the defaults at every scene load.
class RenderSettings : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Render;
    static RenderSettings& Get() { return Engine::Current().GetService<RenderSettings>(); }

    /// The direction the light travels (from the sun towards the ground); normalised on read.
    Vector3 lightDirection{-0.45f, -1.0f, 0.35f};
    bc::Color lightColor = bc::Color(1.0f, 0.96f, 0.88f);
    float lightIntensity = 1.0f;
    bc::Color ambientColor = bc::Color(0.42f, 0.45f, 0.55f);
    /// The clear colour; fog fades towards it.
    bc::Color skyColor = bc::Color::Hex(0x9fc4e0);
    bool fog = true;
    /// Linear fog between these distances from the camera, world units.
    float fogStart = 25.0f;
    float fogEnd = 70.0f;
    bool shadows = true;
    /// Half the side of the square around the camera's focus that the shadow map covers.
    float shadowExtent = 25.0f;

    void OnSceneUnloaded() override { *this = RenderSettings(); }
};

}  // namespace bc
