#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <cstdint>
#include <vector>

namespace bc {

class ColorDriver;

/// Base of everything drawn with a material: holds this renderer's own material colour (never a
/// colour shared with other objects), which tweens and hit flashes change.
///
/// The colour may also be driven from elsewhere (see `ColorDriver`): reading it then gives the
/// colour of whichever of its own value and its drivers' values was given last.
class Renderer : public Component {
public:
    ~Renderer() override;

    virtual bc::Color MaterialColor() const { return _driver ? DrivenMaterialColor() : _materialColor; }
    virtual void SetMaterialColor(bc::Color c) {
        _materialColor = c;
        _colorStamp = NextColorStamp();
    }
    /// True when `MaterialColor` and `SetMaterialColor` are the two above, so that drivers can
    /// give the colour without writing it; a renderer overriding them answers false (a driver
    /// then writes it through `SetMaterialColor`).
    virtual bool PlainMaterialColor() const { return true; }
    /// The renderers whose own materials show this one: itself, or a body's living parts. An
    /// effect that must give each its own colour back records and restores them one by one.
    virtual std::vector<Renderer*> MaterialRenderers() { return {this}; }
    bool Visible() const { return _visible; }
    void SetVisible(bool v) { _visible = v; }

    /// A new mark of "written now", later than every mark given before it (own writes and
    /// drivers' changes are ordered by these).
    static uint64_t NextColorStamp() { return ++s_colorClock; }

protected:
    bc::Color _materialColor = bc::Color::White();

private:
    friend class ColorDriver;
    bc::Color DrivenMaterialColor() const;
    /// The driver and slot whose colour this renderer shows; false when it shows its own.
    bool ShownDriver(const ColorDriver*& driver, uint32_t& slot) const;

    /// When `_materialColor` was last written (0: never since the start).
    uint64_t _colorStamp = 0;
    /// The newest link of the drivers of this colour (each link names the next one), or null.
    ColorDriver* _driver = nullptr;
    uint32_t _driverSlot = 0;

protected:
    bool _visible = true;

private:
    static inline uint64_t s_colorClock = 0;
};

/// Gives the own material colours of renderers from elsewhere without writing them: a driver
/// changes its own state once per frame, and a renderer's colour is worked out from it only when
/// someone reads it. An effect over many renderers at once (a hit flash over every part of a
/// body) then costs nothing per renderer and frame.
///
/// Each driven renderer has a slot (numbered in the order they were added). A slot counts once
/// the driver has marked a change (`MarkChanged`) later than the renderer's own last write; of
/// several drivers of one renderer the one that changed last wins, and of one driver's slots
/// on the same renderer the later slot. A renderer that is destroyed leaves its slot at once
/// (`OnRendererLost`); a slot released by the driver leaves its renderer with the colour it
/// shows at that moment, written as its own. A driver must release its slots in its own
/// destructor (`ReleaseAll`): past that, its colours can no longer be worked out.
class ColorDriver {
public:
    ColorDriver() = default;
    ColorDriver(const ColorDriver&) = delete;
    ColorDriver& operator=(const ColorDriver&) = delete;

protected:
    ~ColorDriver();

    /// Starts driving `renderer`'s colour; returns its slot. The slot counts from the next
    /// `MarkChanged` on.
    uint32_t Drive(Renderer& renderer);
    /// Ends driving `slot` (harmless once ended): its renderer keeps the colour it shows now.
    void Release(uint32_t slot);
    void ReleaseAll();
    /// The renderer of `slot`; null once the slot was released or its renderer destroyed.
    Renderer* Driven(uint32_t slot) const { return _links[slot].renderer; }
    size_t SlotCount() const { return _links.size(); }
    void ReserveSlots(size_t n) { _links.reserve(n); }
    /// Every driven colour changed now: from here on they read `DrivenColor`.
    void MarkChanged() { _stamp = Renderer::NextColorStamp(); }
    /// The colour `slot`'s renderer shows when this driver gives it.
    virtual bc::Color DrivenColor(uint32_t slot) const = 0;
    /// Whether `slot`'s renderer has a plain colour (`Renderer::PlainMaterialColor`): it is then
    /// given in place; else the driver writes it through `SetMaterialColor` itself.
    bool DrivesInPlace(uint32_t slot) const { return _links[slot].inPlace; }
    /// For a pass that gives the slots their colours in order: what `slot`'s plain renderer shows
    /// just before its turn. That is the colour of the latest earlier slot on the same renderer,
    /// else the renderer's colour leaving this driver out.
    bc::Color ColorBefore(uint32_t slot) const;
    /// `slot`'s renderer is being destroyed; the slot has already ended (release nothing here).
    virtual void OnRendererLost(uint32_t slot) = 0;

private:
    friend class Renderer;
    struct Link {
        Renderer* renderer;
        /// The renderer's next older link.
        ColorDriver* next;
        uint32_t nextSlot;
        bool inPlace;
    };
    /// Unhooks `slot` from its renderer's list of links.
    void Unhook(uint32_t slot);

    std::vector<Link> _links;
    /// When the driven colours last changed; 0 before the first change.
    uint64_t _stamp = 0;
};

}  // namespace bc
