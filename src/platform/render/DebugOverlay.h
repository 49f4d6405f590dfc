#pragma once

#include "platform/app/App.h"
#include "platform/ui/RectTransform.h"

#include <deque>
#include <functional>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace bc {

struct RenderStats;

/// The F1 developer overlay (Dear ImGui): frame rate, frame time, draw calls and the game's
/// own counters. Drawn over everything, in a corner of the window clear of the screen UI; it
/// takes mouse and keys only while shown.
class DebugOverlay {
public:
    DebugOverlay() = default;
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    /// Needs the window's GL context current.
    bool Init(SDL_Window* window, void* glContext);
    void Toggle() { _visible = !_visible; }
    bool Visible() const { return _visible; }
    /// Returns true when the overlay consumed the event (it is shown and wants the mouse or keys).
    bool HandleEvent(const SDL_Event& event);
    /// Records one frame's real duration and, in milliseconds, its simulation and drawing parts.
    void AddFrame(float seconds, float simMs, float renderMs);
    /// Draws the overlay when shown, in a corner where it covers none of `keepClear` (window
    /// pixels: what the screen UI draws) if there is one.
    void Draw(const RenderStats& render, const std::vector<StatValue>& stats, const std::vector<Rect>& keepClear);
    float FramesPerSecond() const;

private:
    bool _inited = false;
    bool _visible = false;
    struct Frame {
        float seconds, simMs, renderMs;
    };
    std::deque<Frame> _frames;
    // The window's size in the last frame (it sizes itself to its lines); a guess before the first.
    Vector2 _size{330.0f, 180.0f};
};

}  // namespace bc
