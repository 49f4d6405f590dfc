#pragma once

#include <functional>
#include <memory>
#include <string>

namespace bc {

class Scene;
struct CameraView;

/// How much the renderer spends on a frame. `High`: the world multisampled 4x, soft shadow edges
/// (nine filtered taps). `Low`: no multisampling, one filtered shadow tap, the world drawn at 0.75
/// of the drawable's size and scaled up to it; the screen UI stays sharp at full size either way.
enum class RenderQuality { Low, High };

/// "low" or "high".
const char* RenderQualityName(RenderQuality q);

/// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;
    /// Mesh triangles submitted, over all passes (shadow, main, outline), and those of the shadow
    /// and outline passes alone.
    long triangles = 0;
    long shadowTriangles = 0;
    long outlineTriangles = 0;
    int meshInstances = 0;
    int particles = 0;
    int uiElements = 0;
};

/// The forward renderer: draws what the scene holds (meshes lit by one directional light with
/// ambient, fog and a shadow map; outlines; particles; trails; world bars, circles and labels;
/// screen effects; the screen UI) into the current GL framebuffer. Meshes are drawn instanced,
/// one call per mesh and pass, so hundreds of units sharing a few meshes stay cheap.
/// Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context for its whole life.
///
/// What the scene's data turns into:
/// - `Image` sprites are shapes: "" a rectangle, "circle" (or "disc"), "ring", "rounded" (also
///   "panel", "button") a rounded rectangle, "vignette" dark edges fading into a clear middle
///   (scale its rect up to open it). Fill methods cut the shape; radial fill runs clockwise
///   from 12 o'clock. A `Button` tints the image on its object (hover, press, not interactable) and is framed while it has the keyboard focus.
/// - `Text` with a `RectTransform` is centred in its rect; without one it is a world label at its
///   object, facing the camera, one line `FontSize() / 100` world units high (times the scale).
/// - `WorldCircle`/`WorldBar` show a sibling `Image`/`ProgressBar` when there is one.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds shaders and buffers and loads the HUD font; on failure returns false with a reason.
    bool Init(std::string& error);
    /// Draws one frame into a drawable of drawableW x drawableH pixels. The UI is laid out for
    /// windowW x windowH (the units of mouse coordinates; smaller than the drawable on high-DPI).
    /// `beforeWindow`, when given, runs once in the frame, before it first draws into the window's
    /// framebuffer: a front end shows the last frame's picture there. At the low quality that is
    /// once the world is set up in its own target, so the rasteriser finishes the last picture
    /// meanwhile.
    void Render(Scene& scene, const CameraView& view, int drawableW, int drawableH, int windowW, int windowH,
                const std::function<void()>& beforeWindow = {});
    const RenderStats& Stats() const;
    /// Takes effect from the next frame; `High` until set.
    void SetQuality(RenderQuality q);
    RenderQuality Quality() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace bc
