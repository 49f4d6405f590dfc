#include "ui/DamageNumbers.h"

#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace bc {

namespace {

bool s_enabled = true;

// A label's line height in hundredths of a world unit.
constexpr float HitSize = 55.0f;
constexpr float KillSize = 80.0f;
const Color HitColor = Color::Hex(0xfff2c2);
const Color KillColor = Color::Hex(0xffa040);

}  // namespace

bool DamageNumbers::Enabled() { return s_enabled; }
void DamageNumbers::SetEnabled(bool enabled) { s_enabled = enabled; }

const Text* DamageNumbers::LiveLabel(int index) const {
    return index >= 0 && index < LiveCount() ? _live[static_cast<size_t>(index)].text : nullptr;
}

DamageNumbers::Number DamageNumbers::Take() {
    if (!_free.empty()) {
        Number n = _free.back();
        _free.pop_back();
        return n;
    }
    if (static_cast<int>(_live.size()) >= MaxLive) {
        // The oldest has mostly faded: it makes way.
        Number n = _live.front();
        _live.erase(_live.begin());
        return n;
    }
    Number n;
    n.object = &GetGameObject().GetScene().CreateObject("DamageNumber", &GetTransform());
    n.text = &n.object->AddComponent<Text>();
    return n;
}

void DamageNumbers::Spawn(Vector3 at, float damage, bool killingBlow) {
    if (!s_enabled || !(damage > 0.0f)) return;
    Number n = Take();
    // Numbers of one crowd spread out a little instead of stacking; the spread comes from a count,
    // not the game's random numbers, which belong to the fight.
    const float turn = static_cast<float>(_spawned++) * 2.39996f;
    n.from = at + Vector3(std::cos(turn), 0.0f, std::sin(turn)) * 0.25f;
    n.age = 0.0f;
    n.kill = killingBlow;
    n.size = killingBlow ? KillSize : HitSize;
    n.text->SetText(std::to_string(std::max(1L, std::lround(damage))));
    n.object->SetActive(true);
    Place(n);
    _live.push_back(n);
}

void DamageNumbers::Place(Number& n) {
    const float t = Mathf::Clamp01(n.age / Life);
    // Rises fast, then slows; stays solid for the first half and fades out over the rest.
    const float rise = RiseSpeed * Life * (1.0f - (1.0f - t) * (1.0f - t)) * 0.5f;
    n.object->GetTransform().SetPosition(n.from + Vector3(0.0f, rise, 0.0f));
    Color c = n.kill ? KillColor : HitColor;
    c.a = t < 0.5f ? 1.0f : Mathf::Clamp01((1.0f - t) * 2.0f);
    n.text->SetColor(c);
    // A killing blow's number pops a little larger at first.
    const float pop = n.kill ? 1.0f + 0.4f * Mathf::Clamp01(1.0f - t * 5.0f) : 1.0f;
    n.text->SetFontSize(n.size * pop);
}

void DamageNumbers::Update() {
    const float dt = Time::DeltaTime();
    size_t kept = 0;
    for (size_t i = 0; i < _live.size(); ++i) {
        Number& n = _live[i];
        n.age += dt;
        if (n.age >= Life) {
            n.object->SetActive(false);
            _free.push_back(n);
            continue;
        }
        Place(n);
        _live[kept++] = n;
    }
    _live.resize(kept);
}

void DamageNumbers::KillingBlow(float damage, float maxHp) {
    ++_killingBlows;
    const float share = maxHp > 0.0f ? Mathf::Clamp01(damage / maxHp) : 1.0f;
    CameraBrain& brain = CameraBrain::Get();
    if (FeedbackPlayer::FlashesEnabled()) brain.Flash(Color(1.0f, 0.95f, 0.85f, 0.28f), 0.0f, 0.03f, 0.12f);
    if (FeedbackPlayer::ShakeEnabled()) brain.Shake(0.08f + 0.22f * share, 0.18f);
}

}  // namespace bc
