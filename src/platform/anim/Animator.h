#pragma once

#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bc {

class AnimationSystem;
class RigLayer;
struct ViewVolume;

/// Whether an animator poses its bones while nobody can see them.
enum class AnimatorCullingMode : uint8_t {
    /// Every frame, seen or not.
    AlwaysAnimate,
    /// Only while its bounds touch the main camera's view: off screen the states, transitions,
    /// parameters and events run on as ever, but the bones are neither sampled nor written, and
    /// the first frame back in view writes the pose of that moment.
    CullUpdateTransforms,
};

/// Plays an `AnimatorController` on the bones below its object: each frame (in the animation
/// phase, after tweens, before LateUpdate) it advances the current state, takes the transition
/// whose conditions hold, writes the sampled local poses into the bone transforms and raises the
/// clips' events through `Events()`. Game code only sets parameters and listens to events.
///
/// Cross-fades: the state being left keeps playing, and keeps raising its events, until the fade
/// ends; the state being entered raises its events from its start. Transitions are tried during
/// a fade too (any-state ones first, then the entered state's own); one taken then freezes the
/// blended pose of that moment and fades from it (the frozen pose raises nothing). In a blend tree
/// only the child with the greatest weight raises events, so two blended walks do not step twice.
/// Events fire after the frame's pose is written, only while playing forwards.
/// Bones are looked up by path once, when a controller is bound; `Rebind()` after changing the
/// hierarchy. Bones a controller animates return to the pose they had at binding in states whose
/// clips leave them out. State and parameters survive disabling the component.
class Animator : public Component {
public:
    /// FNV-1a (32 bit) of the name, as an int: stable across runs and builds, usable in constants.
    static constexpr int StringToHash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    Animator();
    ~Animator() override;

    /// Swaps the controller: parameters whose hash and type exist in both keep their values, the
    /// rest start at the new defaults; playback starts over in the new default state. Null stops.
    /// Setting the controller it already has changes nothing.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& RuntimeController() const { return _controller; }

    // Parameters. Unknown hashes and mismatched types are ignored (reads give false / 0); the
    // first use of each hash the controller lacks logs one warning naming the object and the
    // parameter (see `NameOfHash`).
    void SetFloat(int hash, float value);
    float GetFloat(int hash) const;
    /// Also sets or clears a trigger.
    void SetBool(int hash, bool value);
    bool GetBool(int hash) const;
    /// Stays set until a transition that tests it fires, or `ResetTrigger`.
    void SetTrigger(int hash);
    void ResetTrigger(int hash);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool HasParameter(int hash) const;

    /// Records `name` for `NameOfHash`. Every built controller records its parameters' names.
    static void RememberName(std::string_view name);
    /// A name recorded for `hash`, or "#" and the hash in hex when none was.
    static std::string NameOfHash(int hash);

    /// Name of the current state (the one being entered during a fade); "" without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    bool IsInTransition() const { return _fading; }
    /// Normalized time of the current state: the integer part counts completed loops; a clip
    /// that plays once keeps counting past 1 while it holds its last pose.
    float NormalizedTime() const { return static_cast<float>(_current.normalized); }
    /// Seconds into the current state's clip (for blend trees, into its first child), within
    /// [0, length].
    float ClipTime() const;
    /// Jumps to a state at once (no fade), at `normalizedTime`. Unknown names are ignored.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);

    /// Playback speed of the whole animator (multiplies each state's own speed).
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    AnimationEvents& Events() { return _events; }

    AnimatorCullingMode CullingMode() const { return _cullingMode; }
    void SetCullingMode(AnimatorCullingMode mode) { _cullingMode = mode; }
    /// Whether the last step left the pose unwritten (culled while out of view).
    bool PoseCulled() const { return _poseCulled; }
    /// How far beyond the rest extent of its hierarchy (measured when the bones are bound) the
    /// bounds tested against the view reach, in metres: limbs and gear swung out by the clips,
    /// the parts' own size, shadows, and the camera's own move in LateUpdate.
    static constexpr float CullingMargin = 1.5f;

    /// Looks the bones up again (after parts were added, renamed or re-parented).
    void Rebind();

    /// One step of `dt` seconds; the animation system calls it each frame. With `view`, an
    /// animator that culls (`CullUpdateTransforms`) and lies wholly outside it runs its states
    /// and events without posing the bones.
    void Advance(float dt, const ViewVolume* view = nullptr);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    friend class RigLayer;

    struct ParameterValue {
        int hash;
        AnimatorParameterType type;
        float f;
        bool b;
    };
    struct BonePose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct Bone {
        Ref<Transform> transform;
        /// The transform as last checked, and whether it sits below this object (then it lives
        /// as long as the hierarchy version stays); see WritePose.
        Transform* live = nullptr;
        bool below = false;
        /// Channels some clip (or rig) of the controller drives; the others are never written, so
        /// tweens on a bone's unanimated channels keep working.
        uint8_t channels = 0;
        /// The rotation last written and what the transform made of it.
        bool rotationWritten = false;
        Quaternion givenRotation;
        Quaternion heldRotation;
        BonePose rest;
        /// The pose a state whose clips leave the bone out gives it (the rest pose, as sampled).
        BonePose restOut;
    };
    struct StatePlayback {
        // Doubles: a looping idle counts loops for as long as the unit lives.
        double normalized = 0.0;
        double previous = 0.0;
        int state = -1;
        /// Set on entry: the first step also raises events that sit exactly at the start.
        bool fresh = true;
    };
    struct RigBinding {
        Ref<RigLayer> layer;
        unsigned revision = 0;
        std::vector<int> slots;  // one per target
    };

    ParameterValue* FindValue(int hash);
    void MarkChanged(const ParameterValue& p);
    const ParameterValue* FindValue(int hash) const;
    /// Logs a hash the controller lacks, the first time it is asked for (no allocation after).
    void ReportMissing(int hash) const;
    void EnsureBound();
    void Bind();
    /// The sphere around this object's hierarchy at binding (the bones at rest), in its own frame.
    void MeasureBounds();
    bool SeenBy(const ViewVolume& view) const;
    void RestoreRest();
    int SlotFor(const std::string& path);
    void EnterState(StatePlayback& playback, int state, float normalizedTime);
    /// The current state's blend weights for this step, one per clip of the state.
    const float* CurrentWeights();
    void Step(StatePlayback& playback, float dt, const float* weights);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t) const;
    void TryTransition();
    float BlendInput(int parameterIndex, int hash) const;
    void ComputeWeights(int state, std::vector<float>& weights) const;
    /// The pose of `playback`; `weights`, when given, are its state's blend weights as they stand.
    void SampleState(const StatePlayback& playback, std::vector<BonePose>& out, const float* weights = nullptr);
    void ApplyRigs(std::vector<BonePose>& pose);
    void WritePose(const std::vector<BonePose>& pose);
    /// Samples this moment's pose (the fade and rigs included) and writes it to the bones;
    /// `stepped` is the state the step ran in.
    void Pose(int stepped);

    // What a step reads when the pose is culled sits in the two cache lines starting here, and
    // nothing of the component base: with thousands of units the animators are walked cold, and
    // each line of them costs a fetch. Only the fading, the transitions that fire and the pose
    // reach further.
    /// Asks for the two cache lines a step reads (for walks over many animators).
    void PrefetchStep() const {
        __builtin_prefetch(&_controller);
        __builtin_prefetch(&_root);
    }
    alignas(64) AnimatorControllerPtr _controller;
    StatePlayback _current;
    float _speed = 1.0f;
    /// The state `_stepWeights` (or `_currentWeights`) were worked out for, -1 when none; they
    /// hold while no blend parameter of that state changes.
    int _weightsState = -1;
    /// Parameters changed since transitions were last tried (`AnimatorTransition::ParameterBit`),
    /// and whether all of them must be tried regardless (a state was entered since).
    uint64_t _changedParameters = ~uint64_t{0};
    bool _recheckTransitions = true;
    bool _fading = false;
    bool _bound = false;
    bool _rigsDirty = true;
    bool _hasRigs = false;
    /// The step collected clip events into `_pendingEvents`.
    bool _eventsPending = false;
    AnimatorCullingMode _cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool _poseCulled = false;
    // Second line.
    const Transform* _root = nullptr;  // this object's, once bound
    Vector3 _boundsCentre;
    float _boundsRadius = 0.0f;
    /// The current state's blend weights, from its step, for states of up to `kStepWeights`
    /// clips (larger ones keep theirs in `_currentWeights`).
    static constexpr size_t kStepWeights = 4;
    float _stepWeights[kStepWeights] = {};
    std::vector<ParameterValue> _parameters;

    StatePlayback _source;
    float _fadeElapsed = 0.0f;
    float _fadeDuration = 0.0f;
    bool _sourceFrozen = false;
    std::vector<RigBinding> _rigs;
    /// The current state's blend weights, from its step, for states of more than `kStepWeights`.
    std::vector<float> _currentWeights;
    std::vector<const std::string*> _pendingEvents;

    // Bound data, rebuilt by Bind(): the controller's bone paths first, then those only rigs drive.
    std::vector<Bone> _bones;
    std::vector<std::string> _bonePaths;
    uint64_t _bonesVersion = 0;
    bool _bonesChecked = false;

    /// Scratch poses of the frame's sampling, shared by every animator of the thread: only the
    /// animator being posed has a use for them, and shared they stay in the cache.
    static thread_local std::vector<BonePose> t_pose;
    static thread_local std::vector<BonePose> t_sourcePose;
    static thread_local std::vector<float> t_weights;
    std::vector<BonePose> _frozenPose;

    AnimationEvents _events;
    /// Hashes already reported missing from the current controller.
    mutable std::vector<int> _reportedMissing;
    AnimationSystem* _system = nullptr;
    int _systemSlot = -1;
};

}  // namespace bc
