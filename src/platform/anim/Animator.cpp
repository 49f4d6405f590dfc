#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/RigLayer.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/SameBits.h"
#include "platform/math/ViewVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace bc {

namespace {

constexpr uint8_t kPosition = 1;
constexpr uint8_t kRotation = 2;
constexpr uint8_t kScale = 4;
constexpr float kNegligibleWeight = 1e-4f;

const std::string kNoState;

// Angle from direction `from` to direction `to`, counter-clockwise, in [0, 2 pi).
float CcwDelta(float from, float to) {
    constexpr float twoPi = 2.0f * Mathf::Pi;
    float d = std::fmod(to - from, twoPi);
    if (d < 0.0f) d += twoPi;
    return d;
}

// Simple-directional 2D blend: the input lies in the wedge between the two children whose
// directions are nearest on either side; their weights are the input's coordinates in that pair,
// and a child at the centre takes whatever is left as the input shrinks.
void Weights2D(const std::vector<BlendChild>& children, Vector2 p, std::vector<float>& w) {
    const size_t n = children.size();
    w.assign(n, 0.0f);
    int centre = -1;
    for (size_t i = 0; i < n; ++i)
        if (children[i].position.SqrMagnitude() < 1e-10f) {
            centre = static_cast<int>(i);
            break;
        }
    auto nearest = [&] {
        size_t best = 0;
        for (size_t i = 1; i < n; ++i)
            if ((children[i].position - p).SqrMagnitude() < (children[best].position - p).SqrMagnitude()) best = i;
        w[best] = 1.0f;
    };
    if (p.SqrMagnitude() < 1e-10f) {
        if (centre >= 0) w[static_cast<size_t>(centre)] = 1.0f;
        else nearest();
        return;
    }
    const float phi = std::atan2(p.y, p.x);
    int a = -1;
    int b = -1;
    float bestA = 1e9f;
    float bestB = 1e9f;
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<int>(i) == centre) continue;
        const Vector2 c = children[i].position;
        const float d = CcwDelta(std::atan2(c.y, c.x), phi);
        if (d < bestA) {
            bestA = d;
            a = static_cast<int>(i);
        }
    }
    if (a < 0) {  // only a centre child
        nearest();
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<int>(i) == centre || static_cast<int>(i) == a) continue;
        const Vector2 c = children[i].position;
        const float d = CcwDelta(phi, std::atan2(c.y, c.x));
        if (d < bestB) {
            bestB = d;
            b = static_cast<int>(i);
        }
    }
    const Vector2 A = children[static_cast<size_t>(a)].position;
    float wa = 0.0f;
    float wb = 0.0f;
    if (b < 0) {
        // One direction only: how far along it the input reaches.
        wa = std::max(0.0f, (p.x * A.x + p.y * A.y) / A.SqrMagnitude());
    } else {
        const Vector2 B = children[static_cast<size_t>(b)].position;
        const float gap = CcwDelta(std::atan2(A.y, A.x), std::atan2(B.y, B.x));
        if (gap < Mathf::Pi - 1e-4f) {
            const float det = A.x * B.y - A.y * B.x;
            wa = std::max(0.0f, (p.x * B.y - p.y * B.x) / det);
            wb = std::max(0.0f, (A.x * p.y - A.y * p.x) / det);
        } else {
            // The pair spans half a turn or more (no child on this side): go by angle and radius.
            const float t = gap > 0.0f ? bestA / gap : 0.0f;
            const float radius = (1.0f - t) * A.Magnitude() + t * B.Magnitude();
            const float r = radius > 0.0f ? p.Magnitude() / radius : 1.0f;
            wa = (1.0f - t) * r;
            wb = t * r;
        }
    }
    const float sum = wa + wb;
    if (centre >= 0 && sum < 1.0f) {
        w[static_cast<size_t>(centre)] = 1.0f - sum;
    } else if (sum > 0.0f) {
        wa /= sum;
        wb /= sum;
    } else {
        wa = 1.0f;
    }
    w[static_cast<size_t>(a)] = wa;
    if (b >= 0) w[static_cast<size_t>(b)] = wb;
}

void Weights1D(const std::vector<BlendChild>& children, float v, std::vector<float>& w) {
    const size_t n = children.size();
    w.assign(n, 0.0f);
    if (v <= children.front().position.x) {
        w.front() = 1.0f;
        return;
    }
    if (v >= children.back().position.x) {
        w.back() = 1.0f;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const float lo = children[i].position.x;
        const float hi = children[i + 1].position.x;
        if (v >= lo && v <= hi) {
            const float t = hi > lo ? (v - lo) / (hi - lo) : 0.0f;
            w[i] = 1.0f - t;
            w[i + 1] = t;
            return;
        }
    }
}

// Where a clip of a state stands at the state's normalized time.
float ClipTimeAt(const AnimationClip& clip, double normalized) {
    double t = clip.IsLooping() ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0, 1.0);
    return static_cast<float>(t * clip.Length());
}

struct Accumulator {
    Vector3 position;
    Quaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale;
    float wp = 0.0f;
    float wr = 0.0f;
    float ws = 0.0f;
};

thread_local std::vector<Accumulator> t_accumulators;

// x + 0: the value itself with -0 turned into +0, as a sum that starts from zero gives it.
Vector3 PlusZero(Vector3 v) { return v + Vector3{0.0f, 0.0f, 0.0f}; }
Quaternion PlusZero(Quaternion q) { return {q.x + 0.0f, q.y + 0.0f, q.z + 0.0f, q.w + 0.0f}; }

}  // namespace

thread_local std::vector<Animator::BonePose> Animator::t_pose;
thread_local std::vector<Animator::BonePose> Animator::t_sourcePose;
thread_local std::vector<float> Animator::t_weights;

Animator::Animator() = default;

Animator::~Animator() {
    if (_system) _system->Unregister(*this);
}

void Animator::OnEnable() { Engine::Current().GetService<AnimationSystem>().Register(*this); }

void Animator::OnDisable() {
    if (_system) _system->Unregister(*this);
}

// ---- parameters ---------------------------------------------------------------------------

Animator::ParameterValue* Animator::FindValue(int hash) {
    for (ParameterValue& p : _parameters)
        if (p.hash == hash) return &p;
    return nullptr;
}

const Animator::ParameterValue* Animator::FindValue(int hash) const {
    for (const ParameterValue& p : _parameters)
        if (p.hash == hash) return &p;
    return nullptr;
}

void Animator::MarkChanged(const ParameterValue& p) {
    _changedParameters |= AnimatorTransition::ParameterBit(static_cast<int>(&p - _parameters.data()));
}

void Animator::ReportMissing(int hash) const {
    if (!_controller) return;
    for (int reported : _reportedMissing)
        if (reported == hash) return;
    _reportedMissing.push_back(hash);
    Debug::LogWarning("animator " + Name() + ": no parameter " + NameOfHash(hash) + " in controller '" +
                      _controller->Name() + "'");
}

void Animator::SetFloat(int hash, float value) {
    ParameterValue* p = FindValue(hash);
    if (!p) ReportMissing(hash);
    else if (p->type == AnimatorParameterType::Float && !SameBits(p->f, value)) {
        p->f = value;
        MarkChanged(*p);
    }
}

float Animator::GetFloat(int hash) const {
    const ParameterValue* p = FindValue(hash);
    if (!p) ReportMissing(hash);
    return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f;
}

void Animator::SetBool(int hash, bool value) {
    ParameterValue* p = FindValue(hash);
    if (!p) ReportMissing(hash);
    else if (p->type != AnimatorParameterType::Float && p->b != value) {
        p->b = value;
        MarkChanged(*p);
    }
}

bool Animator::GetBool(int hash) const {
    const ParameterValue* p = FindValue(hash);
    if (!p) ReportMissing(hash);
    return p && p->type != AnimatorParameterType::Float && p->b;
}

void Animator::SetTrigger(int hash) { SetBool(hash, true); }
void Animator::ResetTrigger(int hash) { SetBool(hash, false); }
bool Animator::HasParameter(int hash) const { return FindValue(hash) != nullptr; }

namespace {
std::mutex& NamesMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unordered_map<int, std::string>& Names() {
    static std::unordered_map<int, std::string> names;
    return names;
}
}  // namespace

void Animator::RememberName(std::string_view name) {
    const std::lock_guard lock(NamesMutex());
    Names().try_emplace(StringToHash(name), name);
}

std::string Animator::NameOfHash(int hash) {
    {
        const std::lock_guard lock(NamesMutex());
        if (auto it = Names().find(hash); it != Names().end()) return it->second;
    }
    char text[16];
    std::snprintf(text, sizeof text, "#%08x", static_cast<unsigned>(hash));
    return text;
}

// ---- controller and states ----------------------------------------------------------------

void Animator::SetController(AnimatorControllerPtr controller) {
    if (controller == _controller) return;
    RestoreRest();
    _bones.clear();
    _bonePaths.clear();
    _rigs.clear();
    _bound = false;
    _rigsDirty = true;
    _fading = false;
    _sourceFrozen = false;
    _changedParameters = ~uint64_t{0};
    _recheckTransitions = true;
    _weightsState = -1;

    std::vector<ParameterValue> previous = std::move(_parameters);
    _parameters.clear();
    _reportedMissing.clear();
    _controller = std::move(controller);
    _current = StatePlayback{};
    _source = StatePlayback{};
    if (!_controller) return;
    for (const AnimatorParameter& p : _controller->Parameters()) {
        ParameterValue v{p.hash, p.type, p.defaultFloat, p.defaultBool};
        for (const ParameterValue& old : previous)
            if (old.hash == p.hash && old.type == p.type) v = old;
        _parameters.push_back(v);
    }
    if (!_controller->States().empty()) EnterState(_current, _controller->DefaultState(), 0.0f);
}

const std::string& Animator::CurrentStateName() const {
    if (!_controller || _current.state < 0) return kNoState;
    return _controller->States()[static_cast<size_t>(_current.state)].name;
}

float Animator::ClipTime() const {
    if (!_controller || _current.state < 0) return 0.0f;
    const AnimatorState& s = _controller->States()[static_cast<size_t>(_current.state)];
    const AnimationClip* clip = s.type == MotionType::Clip ? s.clip.get() : s.children.front().clip.get();
    return ClipTimeAt(*clip, _current.normalized);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!_controller) return;
    const int state = _controller->FindState(stateName);
    if (state < 0) return;
    _fading = false;
    _sourceFrozen = false;
    EnterState(_current, state, normalizedTime);
}

void Animator::EnterState(StatePlayback& playback, int state, float normalizedTime) {
    playback.state = state;
    playback.normalized = normalizedTime;
    playback.previous = normalizedTime;
    playback.fresh = true;
    _recheckTransitions = true;
}

// ---- binding --------------------------------------------------------------------------------

void Animator::Rebind() {
    RestoreRest();
    _bones.clear();
    _bonePaths.clear();
    _rigs.clear();
    _bound = false;
    _rigsDirty = true;
}

void Animator::RestoreRest() {
    for (const Bone& bone : _bones) {
        Transform* t = bone.transform.Get();
        if (!t) continue;
        if (bone.channels & kPosition) t->SetLocalPosition(bone.rest.position);
        if (bone.channels & kRotation) t->SetLocalRotation(bone.rest.rotation);
        if (bone.channels & kScale) t->SetLocalScale(bone.rest.scale);
    }
}

int Animator::SlotFor(const std::string& path) {
    for (size_t i = 0; i < _bonePaths.size(); ++i)
        if (_bonePaths[i] == path) return static_cast<int>(i);
    Transform* t = path.empty() ? &GetTransform() : GetTransform().Find(path);
    if (!t)
        Debug::LogWarning("Animator on '" + Name() + "': no bone '" + path + "'" +
                          (_controller ? " (controller '" + _controller->Name() + "')" : std::string()));
    Bone bone;
    bone.transform = Ref<Transform>(t);
    if (t) bone.rest = BonePose{t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
    bone.restOut = BonePose{PlusZero(bone.rest.position), PlusZero(bone.rest.rotation).Normalized(),
                            PlusZero(bone.rest.scale)};
    _bones.push_back(std::move(bone));
    _bonePaths.push_back(path);
    _bonesChecked = false;
    return static_cast<int>(_bones.size() - 1);
}

void Animator::EnsureBound() {
    if (!_bound) Bind();
    if (!_rigsDirty && _hasRigs)
        for (const RigBinding& r : _rigs)
            if (!r.layer.Get() || r.layer->Revision() != r.revision) {
                _rigsDirty = true;
                break;
            }
    if (!_rigsDirty) return;
    _rigs.clear();
    for (RigLayer* layer : GetGameObject().GetComponents<RigLayer>()) {
        RigBinding rb;
        rb.layer = Ref<RigLayer>(layer);
        rb.revision = layer->Revision();
        for (const RigLayer::Target& target : layer->Targets()) {
            const int slot = SlotFor(target.path);
            _bones[static_cast<size_t>(slot)].channels |= kRotation;
            rb.slots.push_back(slot);
        }
        _rigs.push_back(std::move(rb));
    }
    _hasRigs = !_rigs.empty();
    _rigsDirty = false;
    MeasureBounds();
}

void Animator::Bind() {
    _root = &GetTransform();
    _bones.clear();
    _bonePaths.clear();
    _rigs.clear();
    _rigsDirty = true;
    // The bones take the controller's order, so that its track-to-bone tables serve every
    // animator; a bone that is missing keeps its place and is never written.
    for (const std::string& path : _controller->BonePaths()) SlotFor(path);
    for (size_t state = 0; state < _controller->States().size(); ++state)
        for (const AnimatorController::StateClip& sc : _controller->StateClips(static_cast<int>(state))) {
            const std::vector<BoneTrack>& tracks = sc.clip->Tracks();
            for (size_t k = 0; k < sc.bones.size(); ++k) {
                const BoneTrack& track = tracks[k];
                uint8_t& channels = _bones[static_cast<size_t>(sc.bones[k])].channels;
                if (!track.position.Empty()) channels |= kPosition;
                if (track.AnimatesRotation()) channels |= kRotation;
                if (!track.scale.Empty()) channels |= kScale;
            }
        }
    _bound = true;
    MeasureBounds();
}

void Animator::MeasureBounds() {
    // The place of everything below this object as it stands at binding (the bones at rest, and
    // what hangs from them: a spear reaches well past the hand), in this object's own frame,
    // folded from the local values (its own scale may still be growing from zero).
    struct Node {
        const Transform* t;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<Node> open{{&GetTransform(), Vector3{}, Quaternion::Identity(), Vector3::One()}};
    std::vector<Vector3> points;
    Vector3 lo = Vector3::Zero();
    Vector3 hi = Vector3::Zero();
    while (!open.empty()) {
        const Node n = open.back();
        open.pop_back();
        points.push_back(n.position);
        lo = {std::min(lo.x, n.position.x), std::min(lo.y, n.position.y), std::min(lo.z, n.position.z)};
        hi = {std::max(hi.x, n.position.x), std::max(hi.y, n.position.y), std::max(hi.z, n.position.z)};
        for (const Transform* c : n.t->Children())
            open.push_back({c, n.position + n.rotation * Vector3::Scale(n.scale, c->LocalPosition()),
                            n.rotation * c->LocalRotation(), Vector3::Scale(n.scale, c->LocalScale())});
    }
    _boundsCentre = (lo + hi) * 0.5f;
    _boundsRadius = 0.0f;
    for (const Vector3& p : points) _boundsRadius = std::max(_boundsRadius, (p - _boundsCentre).Magnitude());
}

bool Animator::SeenBy(const ViewVolume& view) const {
    // From the world values the transform keeps (the units' movers read them every frame).
    const Transform& root = *_root;
    const Vector3 scale = root.LossyScale();
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const Vector3 centre = root.Position() + root.Rotation() * Vector3::Scale(scale, _boundsCentre);
    return view.Touches(centre, _boundsRadius * largest + CullingMargin);
}

// ---- stepping -------------------------------------------------------------------------------

float Animator::BlendInput(int index, int hash) const {
    // The values mirror the controller's parameters, one for one and in order.
    if (index < 0) return GetFloat(hash);
    const ParameterValue& p = _parameters[static_cast<size_t>(index)];
    return p.type == AnimatorParameterType::Float ? p.f : 0.0f;
}

void Animator::ComputeWeights(int stateIndex, std::vector<float>& weights) const {
    const AnimatorState& s = _controller->States()[static_cast<size_t>(stateIndex)];
    switch (s.type) {
        case MotionType::Clip:
            weights.assign(1, 1.0f);
            break;
        case MotionType::Blend1D:
            Weights1D(s.children, BlendInput(s.parameterXIndex, s.parameterX), weights);
            break;
        case MotionType::Blend2D:
            Weights2D(s.children,
                      Vector2{BlendInput(s.parameterXIndex, s.parameterX), BlendInput(s.parameterYIndex, s.parameterY)},
                      weights);
            break;
    }
}

const float* Animator::CurrentWeights() {
    // The weights follow from the state and its blend parameters alone: while neither changed,
    // those of the last step still stand, and the parameters need not be read.
    const int state = _current.state;
    const AnimatorState& s = _controller->States()[static_cast<size_t>(state)];
    uint64_t inputs = 0;
    if (s.type != MotionType::Clip && s.parameterXIndex >= 0) inputs |= AnimatorTransition::ParameterBit(s.parameterXIndex);
    if (s.type == MotionType::Blend2D && s.parameterYIndex >= 0) inputs |= AnimatorTransition::ParameterBit(s.parameterYIndex);
    const size_t count = _controller->StateClips(state).size();
    if (state != _weightsState || (_changedParameters & inputs) != 0) {
        // Small states keep theirs in the animator's first lines, worked out in shared scratch.
        std::vector<float>& weights = count <= kStepWeights ? t_weights : _currentWeights;
        ComputeWeights(state, weights);
        if (count <= kStepWeights) std::copy_n(weights.begin(), count, _stepWeights);
        _weightsState = state;
    }
    return count <= kStepWeights ? _stepWeights : _currentWeights.data();
}

void Animator::Step(StatePlayback& playback, float dt, const float* weights) {
    const AnimatorState& s = _controller->States()[static_cast<size_t>(playback.state)];
    const std::vector<AnimatorController::StateClip>& clips = _controller->StateClips(playback.state);
    // Blend-tree children keep in step: the state's length is the weighted mean of theirs.
    double length = 0.0;
    size_t dominant = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        length += weights[i] * clips[i].clip->Length();
        if (weights[i] > weights[dominant]) dominant = i;
    }
    length = std::max(length, 1e-4);
    const double delta = static_cast<double>(dt) * s.speed / length;
    playback.previous = playback.normalized;
    playback.normalized += delta;
    if (!s.IsLooping() && playback.normalized < 0.0) playback.normalized = 0.0;
    // Events only when playing forwards; in a blend tree only its strongest child raises them,
    // so that a walk blended from two clips does not step twice.
    const AnimationClip& clip = *clips[dominant].clip;
    if (!clip.Events().empty() && (delta > 0.0 || (delta == 0.0 && playback.fresh))) {
        clip.CollectEvents(playback.previous * clip.Length(), playback.normalized * clip.Length(), playback.fresh,
                           _pendingEvents);
        _eventsPending = true;
    }
    playback.fresh = false;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        // The values mirror the controller's parameters, one for one and in order.
        const ParameterValue* p = &_parameters[static_cast<size_t>(c.parameterIndex)];
        switch (c.mode) {
            case AnimatorConditionMode::If:
                if (!p->b) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (p->b) return false;
                break;
            case AnimatorConditionMode::Greater:
                if (!(p->f > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(p->f < c.threshold)) return false;
                break;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    const AnimatorState& s = _controller->States()[static_cast<size_t>(_current.state)];
    const double now = _current.normalized;
    if (s.IsLooping() && t.exitTime < 1.0f) {
        // Once per loop: the latest n + exitTime at or before now must have been passed this step.
        const double mark = std::floor(now - t.exitTime) + t.exitTime;
        return mark >= 0.0 && mark > _current.previous;
    }
    return now >= t.exitTime;
}

void Animator::TryTransition() {
    const std::vector<AnimatorTransition>& transitions = _controller->Transitions();
    // Every transition was tried in this state last frame and none was taken: one without an exit
    // time can only hold now when a parameter it reads has changed since.
    const bool all = _recheckTransitions;
    const uint64_t changed = _changedParameters;
    _recheckTransitions = false;
    _changedParameters = 0;
    const bool timedOnly = !all && (changed & _controller->UntimedParameterMask(_current.state)) == 0;
    for (const int index : timedOnly ? _controller->TimedTransitionsFrom(_current.state)
                                     : _controller->TransitionsFrom(_current.state)) {
        const AnimatorTransition& t = transitions[static_cast<size_t>(index)];
        if (!all && !t.hasExitTime && (t.parameterMask & changed) == 0) continue;
        if (t.from < 0 && t.to == _current.state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime && !ExitTimeReached(t)) continue;
        if (!ConditionsHold(t)) continue;
        for (const AnimatorCondition& c : t.conditions)
            if (ParameterValue& p = _parameters[static_cast<size_t>(c.parameterIndex)]; p.type == AnimatorParameterType::Trigger)
                p.b = false;
        if (t.durationSeconds <= 0.0f) {
            _fading = false;
            _sourceFrozen = false;
        } else {
            if (_fading) {
                // Interrupted fade: hold the blend as it stands and fade from that.
                SampleState(_current, t_pose);
                if (!_sourceFrozen) SampleState(_source, t_sourcePose);
                const std::vector<BonePose>& from = _sourceFrozen ? _frozenPose : t_sourcePose;
                const float w = Mathf::Clamp01(_fadeElapsed / _fadeDuration);
                std::vector<BonePose> held(t_pose.size());
                for (size_t i = 0; i < t_pose.size(); ++i)
                    held[i] = i >= from.size() ? t_pose[i]  // a bone bound since the fade began
                                               : BonePose{Vector3::Lerp(from[i].position, t_pose[i].position, w),
                                                          Quaternion::Slerp(from[i].rotation, t_pose[i].rotation, w),
                                                          Vector3::Lerp(from[i].scale, t_pose[i].scale, w)};
                _frozenPose = std::move(held);
                _sourceFrozen = true;
            } else {
                _source = _current;
                _sourceFrozen = false;
            }
            _fading = true;
            _fadeElapsed = 0.0f;
            _fadeDuration = t.durationSeconds;
        }
        EnterState(_current, t.to, 0.0f);
        return;
    }
}

void Animator::SampleState(const StatePlayback& playback, std::vector<BonePose>& out, const float* weights) {
    const size_t boneCount = _bones.size();
    if (!weights) {
        ComputeWeights(playback.state, t_weights);
        weights = t_weights.data();
    }
    const float* weightOf = weights;
    const std::vector<AnimatorController::StateClip>& clips = _controller->StateClips(playback.state);
    out.resize(boneCount);

    // One clip at full weight (a clip state, a blend tree at one of its children): its samples are
    // the pose, the bones it leaves out keep their rest pose. The same sums as the blend below,
    // which here add nothing but zeros.
    size_t only = clips.size();
    for (size_t c = 0; c < clips.size(); ++c) {
        if (weightOf[c] < kNegligibleWeight) continue;
        if (only != clips.size() || weightOf[c] != 1.0f) {
            only = clips.size() + 1;
            break;
        }
        only = c;
    }
    if (only < clips.size()) {
        for (size_t i = 0; i < boneCount; ++i) out[i] = _bones[i].restOut;
        const AnimatorController::StateClip& binding = clips[only];
        const PackedClip& packed = binding.clip->Packed();
        const float time = ClipTimeAt(*binding.clip, playback.normalized);
        for (const PackedClip::Entry& e : packed.entries) {
            // Tracks added after the controller was built have no bone.
            if (e.track >= binding.bones.size()) continue;
            const int slot = binding.bones[e.track];
            BonePose& pose = out[static_cast<size_t>(slot)];
            switch (e.channel) {
                case PackedClip::Channel::Position:
                    pose.position = PlusZero(packed.SampleVector(e, time));
                    break;
                case PackedClip::Channel::Rotation: {
                    Quaternion q = packed.SampleRotation(e, time);
                    if (Quaternion::Dot(q, _bones[static_cast<size_t>(slot)].rest.rotation) < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
                    pose.rotation = PlusZero(q).Normalized();
                    break;
                }
                case PackedClip::Channel::Scale:
                    pose.scale = PlusZero(packed.SampleVector(e, time));
                    break;
            }
        }
        return;
    }

    std::vector<Accumulator>& acc = t_accumulators;
    acc.assign(boneCount, Accumulator{});
    for (size_t c = 0; c < clips.size(); ++c) {
        const float w = weightOf[c];
        if (w < kNegligibleWeight) continue;
        const AnimatorController::StateClip& binding = clips[c];
        const PackedClip& packed = binding.clip->Packed();
        const float time = ClipTimeAt(*binding.clip, playback.normalized);
        for (const PackedClip::Entry& e : packed.entries) {
            // Tracks added after the controller was built have no bone.
            if (e.track >= binding.bones.size()) continue;
            const int slot = binding.bones[e.track];
            Accumulator& a = acc[static_cast<size_t>(slot)];
            switch (e.channel) {
                case PackedClip::Channel::Position:
                    a.position += packed.SampleVector(e, time) * w;
                    a.wp += w;
                    break;
                case PackedClip::Channel::Rotation: {
                    Quaternion q = packed.SampleRotation(e, time);
                    // Keep every sample on the rest pose's side so that q and -q do not cancel out.
                    if (Quaternion::Dot(q, _bones[static_cast<size_t>(slot)].rest.rotation) < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
                    a.rotation = {a.rotation.x + q.x * w, a.rotation.y + q.y * w, a.rotation.z + q.z * w, a.rotation.w + q.w * w};
                    a.wr += w;
                    break;
                }
                case PackedClip::Channel::Scale:
                    a.scale += packed.SampleVector(e, time) * w;
                    a.ws += w;
                    break;
            }
        }
    }
    for (size_t i = 0; i < boneCount; ++i) {
        const Accumulator& a = acc[i];
        const BonePose& rest = _bones[i].rest;
        // Weight a clip leaves out goes to the rest pose: a bone only some children animate
        // moves only as much as those children count.
        out[i].position = a.position + rest.position * (1.0f - std::min(a.wp, 1.0f));
        out[i].scale = a.scale + rest.scale * (1.0f - std::min(a.ws, 1.0f));
        const float restWeight = 1.0f - std::min(a.wr, 1.0f);
        Quaternion q{a.rotation.x + rest.rotation.x * restWeight, a.rotation.y + rest.rotation.y * restWeight,
                     a.rotation.z + rest.rotation.z * restWeight, a.rotation.w + rest.rotation.w * restWeight};
        out[i].rotation = q.Normalized();
    }
}

void Animator::ApplyRigs(std::vector<BonePose>& pose) {
    for (const RigBinding& rb : _rigs) {
        RigLayer* layer = rb.layer.Get();
        if (!layer || !layer->IsActiveAndEnabled() || layer->Weight() <= 0.0f) continue;
        const std::vector<RigLayer::Target>& targets = layer->Targets();
        for (size_t i = 0; i < targets.size() && i < rb.slots.size(); ++i) {
            const int slot = rb.slots[i];
            if (slot < 0) continue;
            BonePose& p = pose[static_cast<size_t>(slot)];
            p.rotation = Quaternion::Slerp(p.rotation, targets[i].localRotation, layer->Weight());
        }
    }
}

void Animator::WritePose(const std::vector<BonePose>& pose) {
    // A channel that already holds what it would be given is left alone: bones the state holds
    // still (and the transforms below them) stay untouched. Positions and scales the transform's
    // setters compare themselves; rotations are compared here, before the setter normalizes.
    // Bones below this object stay alive for as long as nothing below it is detached (destroying
    // an object detaches it), which its hierarchy version tells: only then are they looked at.
    const uint64_t version = GetGameObject().HierarchyVersion();
    if (!_bonesChecked || version != _bonesVersion) {
        const Transform& root = GetTransform();
        for (Bone& bone : _bones) {
            bone.live = bone.transform.Get();
            bone.below = bone.live && (bone.live == &root || bone.live->IsChildOf(root));
        }
        _bonesVersion = version;
        _bonesChecked = true;
    }
    for (size_t i = 0; i < _bones.size(); ++i) {
        Bone& bone = _bones[i];
        Transform* t = bone.below ? bone.live : bone.transform.Get();
        if (!t) continue;
        const BonePose& p = pose[i];
        if (bone.channels & kPosition) t->SetLocalPosition(p.position);
        if (bone.channels & kRotation) {
            // The transform keeps the rotation normalized once more: compare with what it was
            // given and what it made of it.
            if (!bone.rotationWritten || !SameBits(bone.givenRotation, p.rotation) ||
                !SameBits(bone.heldRotation, t->LocalRotation())) {
                t->SetLocalRotation(p.rotation);
                bone.givenRotation = p.rotation;
                bone.heldRotation = t->LocalRotation();
                bone.rotationWritten = true;
            }
        }
        if (bone.channels & kScale) t->SetLocalScale(p.scale);
    }
}

void Animator::Pose(int stepped) {
    // The weights depend on the state and the blend parameters alone, which only a transition
    // taken since the step can have changed.
    const float* weights = nullptr;
    if (_current.state == stepped)
        weights = _controller->StateClips(stepped).size() <= kStepWeights ? _stepWeights : _currentWeights.data();
    SampleState(_current, t_pose, weights);
    if (_fading) {
        if (!_sourceFrozen) SampleState(_source, t_sourcePose);
        const std::vector<BonePose>& from = _sourceFrozen ? _frozenPose : t_sourcePose;
        const float w = Mathf::Clamp01(_fadeElapsed / _fadeDuration);
        for (size_t i = 0; i < t_pose.size() && i < from.size(); ++i) {
            t_pose[i].position = Vector3::Lerp(from[i].position, t_pose[i].position, w);
            t_pose[i].rotation = Quaternion::Slerp(from[i].rotation, t_pose[i].rotation, w);
            t_pose[i].scale = Vector3::Lerp(from[i].scale, t_pose[i].scale, w);
        }
    }
    ApplyRigs(t_pose);
    WritePose(t_pose);
}

void Animator::Advance(float dt, const ViewVolume* view) {
    if (!_controller || _current.state < 0) return;
    EnsureBound();

    // Events are collected into `_pendingEvents`, which every step leaves empty.
    const float step = dt * _speed;
    Step(_current, step, CurrentWeights());
    const int stepped = _current.state;
    if (_fading) {
        if (!_sourceFrozen) {
            ComputeWeights(_source.state, t_weights);
            Step(_source, step, t_weights.data());
        }
        _fadeElapsed += std::fabs(step);
        if (_fadeElapsed >= _fadeDuration) {
            _fading = false;
            _sourceFrozen = false;
        }
    }
    TryTransition();

    // Out of view the bones keep the pose they had: nothing is sampled or written, and the
    // next frame in view samples its own moment afresh. (A transition that freezes a fade has
    // sampled the blend of its moment above all the same.)
    _poseCulled = view && _cullingMode == AnimatorCullingMode::CullUpdateTransforms && !SeenBy(*view);
    if (!_poseCulled) Pose(stepped);

    if (!_eventsPending) return;
    _eventsPending = false;
    if (_pendingEvents.empty()) return;
    // Handlers may swap the controller; the old one (and the event names in its clips) must
    // outlive this call.
    const AnimatorControllerPtr keep = _controller;
    // Handlers run after the pose is written, and may set parameters, swap the controller or
    // disable this animator; work on a copy of the list.
    std::vector<const std::string*> fired;
    fired.swap(_pendingEvents);
    for (const std::string* name : fired) _events.Dispatch(*name);
    fired.clear();
    if (_pendingEvents.empty()) _pendingEvents.swap(fired);  // keep the capacity
}

}  // namespace bc
