#include "platform/graphics/Renderer.h"

#include <cassert>

namespace bc {

Renderer::~Renderer() {
    // Leave every driver's slot: none may reach this renderer once it is gone.
    while (_driver) {
        ColorDriver* d = _driver;
        const uint32_t slot = _driverSlot;
        ColorDriver::Link& link = d->_links[slot];
        _driver = link.next;
        _driverSlot = link.nextSlot;
        link.renderer = nullptr;
        link.next = nullptr;
        d->OnRendererLost(slot);
    }
}

bool Renderer::ShownDriver(const ColorDriver*& driver, uint32_t& slot) const {
    // The latest of the own write and the drivers' changes; of equal marks (one driver's slots)
    // the first met, which is the newest.
    uint64_t latest = _colorStamp;
    driver = nullptr;
    const ColorDriver* d = _driver;
    uint32_t s = _driverSlot;
    while (d) {
        if (d->_stamp > latest) {
            latest = d->_stamp;
            driver = d;
            slot = s;
        }
        const ColorDriver::Link& link = d->_links[s];
        d = link.next;
        s = link.nextSlot;
    }
    return driver != nullptr;
}

bc::Color Renderer::DrivenMaterialColor() const {
    const ColorDriver* d = nullptr;
    uint32_t slot = 0;
    return ShownDriver(d, slot) ? d->DrivenColor(slot) : _materialColor;
}

}  // namespace bc

namespace bc {

ColorDriver::~ColorDriver() {
    // A driver's own destructor releases its slots (it alone can tell their colours); whatever
    // is left is unhooked as it stands.
    for (uint32_t slot = 0; slot < _links.size(); ++slot)
        if (_links[slot].renderer) Unhook(slot);
}

uint32_t ColorDriver::Drive(Renderer& renderer) {
    const auto slot = static_cast<uint32_t>(_links.size());
    _links.push_back({&renderer, renderer._driver, renderer._driverSlot, renderer.PlainMaterialColor()});
    renderer._driver = this;
    renderer._driverSlot = slot;
    return slot;
}

void ColorDriver::Unhook(uint32_t slot) {
    Link& link = _links[slot];
    Renderer& r = *link.renderer;
    // Find what points at this link: the renderer itself or a newer link.
    ColorDriver** at = &r._driver;
    uint32_t* atSlot = &r._driverSlot;
    while (!(*at == this && *atSlot == slot)) {
        assert(*at && "ColorDriver: a slot missing from its renderer's links");
        Link& newer = (*at)->_links[*atSlot];
        at = &newer.next;
        atSlot = &newer.nextSlot;
    }
    *at = link.next;
    *atSlot = link.nextSlot;
    link.renderer = nullptr;
    link.next = nullptr;
}

void ColorDriver::Release(uint32_t slot) {
    Link& link = _links[slot];
    Renderer* r = link.renderer;
    if (!r) return;
    const ColorDriver* shown = nullptr;
    uint32_t shownSlot = 0;
    if (link.inPlace && r->ShownDriver(shown, shownSlot) && shown == this && shownSlot == slot) {
        // What it shows becomes its own colour, as written when this driver last changed.
        r->_materialColor = DrivenColor(slot);
        r->_colorStamp = _stamp;
    }
    Unhook(slot);
}

void ColorDriver::ReleaseAll() {
    for (uint32_t slot = 0; slot < _links.size(); ++slot) Release(slot);
}

bc::Color ColorDriver::ColorBefore(uint32_t slot) const {
    const Renderer& r = *_links[slot].renderer;
    uint64_t latest = r._colorStamp;
    const ColorDriver* shown = nullptr;
    uint32_t shownSlot = 0;
    const ColorDriver* d = r._driver;
    uint32_t s = r._driverSlot;
    while (d) {
        if (d == this) {
            // This driver's links come newest first: the first earlier slot met is the latest.
            if (s < slot) return DrivenColor(s);
        } else if (d->_stamp > latest) {
            latest = d->_stamp;
            shown = d;
            shownSlot = s;
        }
        const Link& link = d->_links[s];
        d = link.next;
        s = link.nextSlot;
    }
    return shown ? shown->DrivenColor(shownSlot) : r._materialColor;
}

}  // namespace bc
