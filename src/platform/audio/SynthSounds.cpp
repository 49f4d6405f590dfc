#include "platform/audio/SynthSounds.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace bc {

namespace {

constexpr float kTau = 2.0f * Mathf::Pi;

/// A small xorshift generator: the sounds come out the same on every run and never draw from
/// the game's seeded random numbers.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed ? seed : 1u) {}
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t _state;
};

/// One-pole low-pass; `cutoff` in Hz.
class LowPass {
public:
    float Process(float x, float cutoff, float rate) {
        const float a = 1.0f - std::exp(-kTau * cutoff / rate);
        _y += a * (x - _y);
        return _y;
    }

private:
    float _y = 0.0f;
};

/// Attack then exponential-ish decay to zero at `length`.
float Envelope(float t, float attack, float length, float curve = 3.0f) {
    if (t < 0.0f || t >= length) return 0.0f;
    if (t < attack) return t / attack;
    const float k = (t - attack) / std::max(1e-4f, length - attack);
    return std::pow(1.0f - k, curve);
}

float Triangle(float phase) {
    const float p = phase - std::floor(phase);
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}

/// Integrates a time-varying frequency into a phase (in turns).
class Oscillator {
public:
    float Advance(float hz, float rate) {
        _phase += hz / rate;
        _phase -= std::floor(_phase);
        return _phase;
    }

private:
    float _phase = 0.0f;
};

std::shared_ptr<const AudioClip> Make(const std::string& name, int rate, float seconds,
                                      const std::function<float(float t, int i)>& sample) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    const int n = static_cast<int>(seconds * static_cast<float>(rate));
    clip->samples.resize(static_cast<size_t>(n));
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float v = sample(static_cast<float>(i) / static_cast<float>(rate), i);
        clip->samples[static_cast<size_t>(i)] = v;
        peak = std::max(peak, std::fabs(v));
    }
    // Every sound peaks at the same level; the game's volumes then mean the same for all.
    const float gain = peak > 0.0f ? 0.8f / peak : 0.0f;
    // Short fades at both ends keep the cuts free of clicks.
    const int edge = std::min(n / 4, rate / 500);
    for (int i = 0; i < n; ++i) {
        float g = gain;
        if (i < edge) g *= static_cast<float>(i) / static_cast<float>(edge);
        if (n - 1 - i < edge) g *= static_cast<float>(n - 1 - i) / static_cast<float>(edge);
        clip->samples[static_cast<size_t>(i)] *= g;
    }
    return clip;
}

/// A plucked note: a triangle with a little second harmonic and a soft decay.
float Note(float t, float hz, float length) {
    const float e = Envelope(t, 0.005f, length, 2.0f);
    return e * (Triangle(hz * t) * 0.8f + std::sin(kTau * 2.0f * hz * t) * 0.2f);
}

}  // namespace

const std::vector<std::string>& SynthSounds::Names() {
    static const std::vector<std::string> names{"hit", "swing", "coin", "death", "rise", "build", "portal", "lose", "win", "dig"};
    return names;
}

std::vector<std::shared_ptr<const AudioClip>> SynthSounds::Generate(int rate) {
    const float r = static_cast<float>(rate);
    std::vector<std::shared_ptr<const AudioClip>> out;

    {  // hit: a low thump falling in pitch under a dull crack
        Noise noise(11);
        LowPass lp;
        Oscillator osc;
        out.push_back(Make("hit", rate, 0.18f, [&](float t, int) {
            const float thump = std::sin(kTau * osc.Advance(170.0f * std::exp(-t * 18.0f) + 55.0f, r)) * Envelope(t, 0.002f, 0.18f, 2.5f);
            const float crack = lp.Process(noise.Next(), 2500.0f, r) * Envelope(t, 0.001f, 0.06f, 3.0f);
            return thump + crack * 1.6f;
        }));
    }
    {  // swing: a whoosh, noise through a filter that sweeps up and back down
        Noise noise(23);
        LowPass lp1, lp2;
        out.push_back(Make("swing", rate, 0.26f, [&](float t, int) {
            const float k = t / 0.26f;
            const float cutoff = 300.0f + 2200.0f * std::sin(Mathf::Pi * k);
            const float n = noise.Next();
            const float band = lp1.Process(n, cutoff, r) - lp2.Process(n, cutoff * 0.35f, r);
            return band * std::sin(Mathf::Pi * k) * std::sin(Mathf::Pi * k);
        }));
    }
    {  // coin: two bright notes, the second a fourth up and longer
        out.push_back(Make("coin", rate, 0.38f, [&](float t, int) {
            const float first = t < 0.07f ? std::copysign(1.0f, std::sin(kTau * 988.0f * t)) * 0.35f * Envelope(t, 0.002f, 0.07f, 1.0f) : 0.0f;
            const float tt = t - 0.07f;
            const float second = tt >= 0.0f ? (std::sin(kTau * 1319.0f * tt) + 0.3f * std::sin(kTau * 2638.0f * tt)) * Envelope(tt, 0.002f, 0.31f, 2.2f) : 0.0f;
            return first + second;
        }));
    }
    {  // death: a falling, growling tone sinking into dull noise
        Noise noise(37);
        LowPass toneFilter, dustFilter;
        Oscillator osc;
        out.push_back(Make("death", rate, 0.7f, [&](float t, int) {
            const float hz = 320.0f * std::exp(-t * 2.6f) + 50.0f;
            const float ph = osc.Advance(hz, r);
            const float tone = ((2.0f * ph - 1.0f) * 0.5f + Triangle(ph) * 0.5f) * (1.0f + 0.4f * std::sin(kTau * 28.0f * t));
            const float dust = dustFilter.Process(noise.Next(), 900.0f, r);
            return toneFilter.Process(tone, 1800.0f, r) * Envelope(t, 0.01f, 0.7f, 1.6f) + dust * Envelope(t, 0.05f, 0.7f, 1.2f) * 0.8f;
        }));
    }
    {  // rise: an eerie upward sweep with vibrato and a shimmer a fifth above
        Oscillator a, b;
        out.push_back(Make("rise", rate, 0.95f, [&](float t, int) {
            const float k = t / 0.95f;
            const float hz = 140.0f * std::pow(4.0f, k) * (1.0f + 0.02f * std::sin(kTau * 6.0f * t));
            const float env = Envelope(t, 0.25f, 0.95f, 1.5f);
            return (Triangle(a.Advance(hz, r)) * 0.7f + std::sin(kTau * b.Advance(hz * 1.5f, r)) * 0.3f * k) * env;
        }));
    }
    {  // build: three wooden knocks
        Noise noise(53);
        LowPass lp;
        out.push_back(Make("build", rate, 0.5f, [&](float t, int) {
            float v = 0.0f;
            const float starts[] = {0.0f, 0.14f, 0.28f};
            for (int i = 0; i < 3; ++i) {
                const float tt = t - starts[i];
                if (tt < 0.0f || tt > 0.2f) continue;
                const float hz = 420.0f - 40.0f * static_cast<float>(i);
                v += std::sin(kTau * hz * tt) * Envelope(tt, 0.001f, 0.12f, 4.0f);
                v += noise.Next() * Envelope(tt, 0.0005f, 0.02f, 2.0f) * 0.6f;
            }
            return lp.Process(v, 3000.0f, r);
        }));
    }
    {  // portal: a warbling swirl that swells and fades
        Oscillator carrier, mod;
        out.push_back(Make("portal", rate, 1.1f, [&](float t, int) {
            const float k = t / 1.1f;
            const float wob = std::sin(kTau * mod.Advance(5.0f + 4.0f * k, r));
            const float hz = 260.0f + 180.0f * std::sin(Mathf::Pi * k) + 40.0f * wob;
            const float ph = carrier.Advance(hz, r);
            const float v = std::sin(kTau * ph) * 0.7f + std::sin(kTau * ph * 2.01f) * 0.2f + std::sin(kTau * ph * 3.0f) * 0.1f;
            return v * std::sin(Mathf::Pi * k);
        }));
    }
    {  // lose: three notes stepping down (G4, E4, C4), the last one held
        out.push_back(Make("lose", rate, 1.25f, [&](float t, int) {
            return Note(t, 392.0f, 0.3f) + Note(t - 0.25f, 329.6f, 0.3f) + Note(t - 0.5f, 261.6f, 0.75f);
        }));
    }
    {  // win: a rising major arpeggio (C5 E5 G5 C6) ringing into a chord
        out.push_back(Make("win", rate, 1.1f, [&](float t, int) {
            return Note(t, 523.3f, 0.9f) + Note(t - 0.1f, 659.3f, 0.85f) + Note(t - 0.2f, 784.0f, 0.8f) +
                   Note(t - 0.3f, 1046.5f, 0.8f);
        }));
    }
    {  // dig: a pick biting stone, a short metallic clink over a gritty crunch
        Noise noise(71);
        LowPass grit;
        out.push_back(Make("dig", rate, 0.3f, [&](float t, int) {
            const float clink = (std::sin(kTau * 1850.0f * t) + 0.5f * std::sin(kTau * 2730.0f * t)) * Envelope(t, 0.001f, 0.12f, 4.0f);
            const float crunch = grit.Process(noise.Next(), 1400.0f, r) * Envelope(t, 0.002f, 0.3f, 2.0f);
            return clink * 0.6f + crunch * 1.4f;
        }));
    }
    return out;
}

}  // namespace bc
