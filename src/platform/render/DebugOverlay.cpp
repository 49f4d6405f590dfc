/*
 * Feeds SDL events to Dear ImGui and draws one window of frame timings, render counts and game
 * counters through its OpenGL 3 backend. Event handling and drawing do nothing until Init has
 * succeeded, nor while the overlay is hidden. Frame times are recorded either way, in a short
 * queue from which the shown averages are taken. Draw also measures its window, and the next
 * frame's placement uses that size.
 */
#include "platform/render/DebugOverlay.h"

#include "platform/math/Mathf.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/ScreenPlacement.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <numeric>

namespace bc {

// The two backends keep their state in the ImGui context, so they go first. The GL context must
// still be current, as the OpenGL backend deletes its GL objects.
DebugOverlay::~DebugOverlay() {
    if (!_inited) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugOverlay::Init(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the executable
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) return false;
    // The GLSL header has to match the kind of context, which epoxy can tell only while one is
    // current.
    if (!ImGui_ImplOpenGL3_Init(epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es")) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    _inited = true;
    return true;
}

bool DebugOverlay::HandleEvent(const SDL_Event& event) {
    if (!_inited || !_visible) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    // ImGui is given key events too, but only mouse events are ever reported as taken.
    return mouse && io.WantCaptureMouse;
}

void DebugOverlay::AddFrame(float seconds, float simMs, float renderMs) {
    _frames.push_back({seconds, simMs, renderMs});
    while (_frames.size() > 120) _frames.pop_front();
}

float DebugOverlay::FramesPerSecond() const {
    if (_frames.empty()) return 0.0f;
    float total = 0.0f;
    for (const Frame& f : _frames) total += f.seconds;
    // Frames over total time, not the mean of the rates: frames of 0.01 s and 0.03 s give 2 / 0.04
    // = 50, where the mean of 100 and 33 would be 67.
    return total > 0.0f ? static_cast<float>(_frames.size()) / total : 0.0f;
}

void DebugOverlay::Draw(const RenderStats& render, const std::vector<StatValue>& stats, const std::vector<Rect>& keepClear) {
    if (!_inited || !_visible) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const Vector2 at = PlaceClearOf(keepClear, _size, display.x, display.y, 10.0f);
    // Placed anew every frame: the HUD changes (a fight shows the health bar) and so does the window.
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Bonecall", nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoMove);
    const float fps = FramesPerSecond();
    ImGui::Text("%.1f fps  %.2f ms", static_cast<double>(fps), fps > 0 ? 1000.0 / static_cast<double>(fps) : 0.0);
    double sim = 0.0, draw = 0.0;
    for (const Frame& f : _frames) {
        sim += f.simMs;
        draw += f.renderMs;
    }
    // Without frames both sums are 0, and the 1 avoids dividing zero by zero.
    const double n = _frames.empty() ? 1.0 : static_cast<double>(_frames.size());
    ImGui::Text("simulation %.2f ms  drawing %.2f ms", sim / n, draw / n);
    ImGui::Text("draw calls %d  triangles %ld", render.drawCalls, render.triangles);
    ImGui::Text("  of which shadow %ld  outline %ld", render.shadowTriangles, render.outlineTriangles);
    ImGui::Text("meshes %d  particles %d  ui %d", render.meshInstances, render.particles, render.uiElements);
    if (!stats.empty()) ImGui::Separator();
    for (const StatValue& s : stats) {
        if (s.text.empty())
            // The counters' own text: "%g" would show 100000 money as 1e+05.
            ImGui::Text("%s: %s", s.name.c_str(), Mathf::FloatToString(static_cast<float>(s.value)).c_str());
        else
            ImGui::Text("%s: %s", s.name.c_str(), s.text.c_str());
    }
    // Must be read before End, while this is still ImGui's current window.
    const ImVec2 size = ImGui::GetWindowSize();
    _size = {size.x, size.y};
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace bc
