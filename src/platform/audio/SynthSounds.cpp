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

std::shared_ptr<AudioClip> Make(const std::string& name, int rate, float seconds,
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

/// One sound of the set, by its place in Names(), before its voice limit and bus are set.
std::shared_ptr<AudioClip> Synthesise(size_t index, int rate) {
    const float r = static_cast<float>(rate);
    switch (index) {
    case 0: {  // hit: a low thump falling in pitch under a dull crack
        Noise noise(11);
        LowPass lp;
        Oscillator osc;
        return Make("hit", rate, 0.18f, [&](float t, int) {
            const float thump = std::sin(kTau * osc.Advance(170.0f * std::exp(-t * 18.0f) + 55.0f, r)) * Envelope(t, 0.002f, 0.18f, 2.5f);
            const float crack = lp.Process(noise.Next(), 2500.0f, r) * Envelope(t, 0.001f, 0.06f, 3.0f);
            return thump + crack * 1.6f;
        });
    }
    case 1: {  // swing: a whoosh, noise through a filter that sweeps up and back down
        Noise noise(23);
        LowPass lp1, lp2;
        return Make("swing", rate, 0.26f, [&](float t, int) {
            const float k = t / 0.26f;
            const float cutoff = 300.0f + 2200.0f * std::sin(Mathf::Pi * k);
            const float n = noise.Next();
            const float band = lp1.Process(n, cutoff, r) - lp2.Process(n, cutoff * 0.35f, r);
            return band * std::sin(Mathf::Pi * k) * std::sin(Mathf::Pi * k);
        });
    }
    case 2: {  // coin: two bright notes, the second a fourth up and longer
        return Make("coin", rate, 0.38f, [&](float t, int) {
            const float first = t < 0.07f ? std::copysign(1.0f, std::sin(kTau * 988.0f * t)) * 0.35f * Envelope(t, 0.002f, 0.07f, 1.0f) : 0.0f;
            const float tt = t - 0.07f;
            const float second = tt >= 0.0f ? (std::sin(kTau * 1319.0f * tt) + 0.3f * std::sin(kTau * 2638.0f * tt)) * Envelope(tt, 0.002f, 0.31f, 2.2f) : 0.0f;
            return first + second;
        });
    }
    case 3: {  // death: a falling, growling tone sinking into dull noise
        Noise noise(37);
        LowPass toneFilter, dustFilter;
        Oscillator osc;
        return Make("death", rate, 0.7f, [&](float t, int) {
            const float hz = 320.0f * std::exp(-t * 2.6f) + 50.0f;
            const float ph = osc.Advance(hz, r);
            const float tone = ((2.0f * ph - 1.0f) * 0.5f + Triangle(ph) * 0.5f) * (1.0f + 0.4f * std::sin(kTau * 28.0f * t));
            const float dust = dustFilter.Process(noise.Next(), 900.0f, r);
            return toneFilter.Process(tone, 1800.0f, r) * Envelope(t, 0.01f, 0.7f, 1.6f) + dust * Envelope(t, 0.05f, 0.7f, 1.2f) * 0.8f;
        });
    }
    case 4: {  // rise: an eerie upward sweep with vibrato and a shimmer a fifth above
        Oscillator a, b;
        return Make("rise", rate, 0.95f, [&](float t, int) {
            const float k = t / 0.95f;
            const float hz = 140.0f * std::pow(4.0f, k) * (1.0f + 0.02f * std::sin(kTau * 6.0f * t));
            const float env = Envelope(t, 0.25f, 0.95f, 1.5f);
            return (Triangle(a.Advance(hz, r)) * 0.7f + std::sin(kTau * b.Advance(hz * 1.5f, r)) * 0.3f * k) * env;
        });
    }
    case 5: {  // build: three wooden knocks
        Noise noise(53);
        LowPass lp;
        return Make("build", rate, 0.5f, [&](float t, int) {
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
        });
    }
    case 6: {  // portal: a warbling swirl that swells and fades
        Oscillator carrier, mod;
        return Make("portal", rate, 1.1f, [&](float t, int) {
            const float k = t / 1.1f;
            const float wob = std::sin(kTau * mod.Advance(5.0f + 4.0f * k, r));
            const float hz = 260.0f + 180.0f * std::sin(Mathf::Pi * k) + 40.0f * wob;
            const float ph = carrier.Advance(hz, r);
            const float v = std::sin(kTau * ph) * 0.7f + std::sin(kTau * ph * 2.01f) * 0.2f + std::sin(kTau * ph * 3.0f) * 0.1f;
            return v * std::sin(Mathf::Pi * k);
        });
    }
    case 7: {  // lose: three notes stepping down (G4, E4, C4), the last one held
        return Make("lose", rate, 1.25f, [&](float t, int) {
            return Note(t, 392.0f, 0.3f) + Note(t - 0.25f, 329.6f, 0.3f) + Note(t - 0.5f, 261.6f, 0.75f);
        });
    }
    case 8: {  // win: a rising major arpeggio (C5 E5 G5 C6) ringing into a chord
        return Make("win", rate, 1.1f, [&](float t, int) {
            return Note(t, 523.3f, 0.9f) + Note(t - 0.1f, 659.3f, 0.85f) + Note(t - 0.2f, 784.0f, 0.8f) +
                   Note(t - 0.3f, 1046.5f, 0.8f);
        });
    }
    case 9: {  // dig: a pick biting stone, a short metallic clink over a gritty crunch
        Noise noise(71);
        LowPass grit;
        return Make("dig", rate, 0.3f, [&](float t, int) {
            const float clink = (std::sin(kTau * 1850.0f * t) + 0.5f * std::sin(kTau * 2730.0f * t)) * Envelope(t, 0.001f, 0.12f, 4.0f);
            const float crunch = grit.Process(noise.Next(), 1400.0f, r) * Envelope(t, 0.002f, 0.3f, 2.0f);
            return clink * 0.6f + crunch * 1.4f;
        });
    }
    case 10: {  // hit_enemy: a meaty thud with a bright slap on top, the hero's and minions' blows landing
        Noise noise(83);
        LowPass lp;
        Oscillator osc;
        return Make("hit_enemy", rate, 0.2f, [&](float t, int) {
            const float thud = std::sin(kTau * osc.Advance(140.0f * std::exp(-t * 22.0f) + 60.0f, r)) * Envelope(t, 0.002f, 0.2f, 2.5f);
            const float slap = lp.Process(noise.Next(), 4200.0f, r) * Envelope(t, 0.0005f, 0.045f, 2.5f);
            return thud + slap * 1.3f;
        });
    }
    case 11: {  // hit_minion: a hollow bony clack, higher and drier than a hit on flesh
        Noise noise(89);
        LowPass lp;
        return Make("hit_minion", rate, 0.15f, [&](float t, int) {
            const float clack = (std::sin(kTau * 720.0f * t) + 0.6f * std::sin(kTau * 1130.0f * t)) * Envelope(t, 0.001f, 0.09f, 4.0f);
            const float rattle = lp.Process(noise.Next(), 3000.0f, r) * Envelope(t, 0.001f, 0.15f, 3.0f);
            return clack * 0.8f + rattle;
        });
    }
    case 12: {  // hit_hero: a heavy low blow with a grunt-like buzz, the one the player must not miss
        Noise noise(97);
        LowPass lp, buzzFilter;
        Oscillator osc, buzz;
        return Make("hit_hero", rate, 0.32f, [&](float t, int) {
            const float boom = std::sin(kTau * osc.Advance(95.0f * std::exp(-t * 9.0f) + 45.0f, r)) * Envelope(t, 0.002f, 0.32f, 2.0f);
            const float saw = 2.0f * buzz.Advance(110.0f * std::exp(-t * 3.0f), r) - 1.0f;
            const float growl = buzzFilter.Process(saw, 900.0f, r) * Envelope(t, 0.01f, 0.22f, 2.0f);
            const float crack = lp.Process(noise.Next(), 1800.0f, r) * Envelope(t, 0.001f, 0.07f, 3.0f);
            return boom + growl * 0.8f + crack * 1.2f;
        });
    }
    case 13: {  // pickup: a soft rising blip for gear, gems and bones
        Oscillator osc;
        return Make("pickup", rate, 0.2f, [&](float t, int) {
            const float hz = 600.0f * std::pow(2.0f, t / 0.2f);
            return Triangle(osc.Advance(hz, r)) * Envelope(t, 0.004f, 0.2f, 2.0f);
        });
    }
    case 14: {  // arrow: a bowstring twang under a short airy whiz
        Noise noise(101);
        LowPass lp1, lp2;
        Oscillator string;
        return Make("arrow", rate, 0.3f, [&](float t, int) {
            const float twang = Triangle(string.Advance(196.0f * (1.0f + 0.05f * std::exp(-t * 30.0f)), r)) * Envelope(t, 0.001f, 0.22f, 3.0f);
            const float n = noise.Next();
            const float whiz = (lp1.Process(n, 5000.0f, r) - lp2.Process(n, 1500.0f, r)) * Envelope(t, 0.02f, 0.3f, 1.5f);
            return twang * 0.7f + whiz;
        });
    }
    case 15: {  // arrow_hit: a short woody thunk
        Noise noise(103);
        LowPass lp;
        return Make("arrow_hit", rate, 0.14f, [&](float t, int) {
            return std::sin(kTau * 260.0f * t) * Envelope(t, 0.001f, 0.1f, 4.0f) + lp.Process(noise.Next(), 2200.0f, r) * Envelope(t, 0.0005f, 0.03f, 2.0f);
        });
    }
    case 16: {  // fill: a bright rising chime, the wait circle full
        return Make("fill", rate, 0.8f, [&](float t, int) {
            return Note(t, 659.3f, 0.5f) + Note(t - 0.08f, 784.0f, 0.5f) + Note(t - 0.16f, 987.8f, 0.64f);
        });
    }
    case 17: {  // music_home: an unhurried plucked arpeggio over a soft pad, C Am F G, two seconds each
        constexpr float loop = 8.0f;
        const float chords[4][3] = {{261.6f, 329.6f, 392.0f}, {220.0f, 261.6f, 329.6f}, {174.6f, 220.0f, 261.6f}, {196.0f, 246.9f, 293.7f}};
        return Make("music_home", rate, loop, [&](float t, int) {
            const int chord = std::min(3, static_cast<int>(t / 2.0f));
            const float local = t - 2.0f * static_cast<float>(chord);
            float pad = 0.0f;
            for (float hz : chords[chord]) pad += std::sin(kTau * hz * 0.5f * local);
            pad *= std::sin(Mathf::Pi * local / 2.0f) * 0.25f;
            float arp = 0.0f;
            const int order[6] = {0, 1, 2, 1, 2, 1};
            for (int i = 0; i < 6; ++i) {
                const float start = static_cast<float>(i) * (2.0f / 6.0f);
                const float octave = i == 4 ? 2.0f : 1.0f;
                arp += Note(local - start, chords[chord][order[i]] * octave, 0.32f);
            }
            return pad + arp * 0.5f;
        });
    }
    case 18: {  // music_fight: a driving pulse in A minor, Am Am F E, with a low drum on every beat
        constexpr float loop = 8.0f;
        constexpr float beat = 0.5f;
        const float roots[4] = {110.0f, 110.0f, 87.3f, 82.4f};
        Noise noise(107);
        LowPass hat;
        return Make("music_fight", rate, loop, [&](float t, int) {
            const int bar = std::min(3, static_cast<int>(t / 2.0f));
            const float inBeat = std::fmod(t, beat);
            const float inEighth = std::fmod(t, beat * 0.5f);
            const float kick = std::sin(kTau * (50.0f * inBeat + 60.0f * (1.0f - std::exp(-inBeat * 30.0f)) / 30.0f)) * Envelope(inBeat, 0.002f, 0.22f, 3.0f);
            const float bassHz = roots[bar] * (static_cast<int>(t / (beat * 0.5f)) % 4 == 3 ? 2.0f : 1.0f);
            const float bass = Triangle(bassHz * inEighth) * Envelope(inEighth, 0.004f, 0.22f, 1.5f);
            const float n = noise.Next();
            const float offbeat = std::fmod(t + beat * 0.5f, beat);
            const float tick = (n - hat.Process(n, 6000.0f, r)) * Envelope(offbeat, 0.001f, 0.05f, 3.0f);
            return kick * 0.9f + bass * 0.6f + tick * 0.5f;
        });
    }
    default: return nullptr;
    }
}

}  // namespace

const std::vector<std::string>& SynthSounds::Names() {
    static const std::vector<std::string> names{"hit",       "swing",      "coin",     "death",      "rise",       "build",
                                                "portal",    "lose",       "win",      "dig",        "hit_enemy",  "hit_minion",
                                                "hit_hero",  "pickup",     "arrow",    "arrow_hit",  "fill",       "music_home",
                                                "music_fight"};
    return names;
}

std::shared_ptr<const AudioClip> SynthSounds::GenerateOne(size_t index, int rate) {
    std::shared_ptr<AudioClip> clip = Synthesise(index, rate);
    if (!clip) return nullptr;
    // How many of each may sound at once, and the music bus.
    const std::string& n = clip->name;
    if (n == "music_home" || n == "music_fight") {
        clip->bus = AudioBus::Music;
        clip->maxVoices = 2;  // the one fading in and the one fading out
    } else if (n == "lose" || n == "win") {
        clip->maxVoices = 1;
    } else if (n == "portal" || n == "build" || n == "fill" || n == "rise") {
        clip->maxVoices = 2;
    } else if (n == "death" || n == "coin" || n == "dig" || n == "pickup" || n == "arrow" || n == "arrow_hit") {
        clip->maxVoices = 3;
    } else {
        clip->maxVoices = 4;  // hits and swings
    }
    return clip;
}

std::vector<std::shared_ptr<const AudioClip>> SynthSounds::Generate(int rate) {
    std::vector<std::shared_ptr<const AudioClip>> out;
    for (size_t i = 0; i < Names().size(); ++i) out.push_back(GenerateOne(i, rate));
    return out;
}

}  // namespace bc
