#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bc {

enum class AnimatorParameterType { Float, Bool, Trigger };

/// A parameter as the code that drives an animator knows it: for tables of what a driver writes.
struct AnimatorParameterName {
    const char* name;
    AnimatorParameterType type;
};

struct AnimatorParameter {
    std::string name;
    int hash = 0;  ///< Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,       ///< bool is true, or trigger is set (the trigger is consumed when the transition fires)
    IfNot,    ///< bool is false
    Greater,  ///< float > threshold
    Less,     ///< float < threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = 0;  ///< parameter hash
    float threshold = 0.0f;
    int parameterIndex = -1;  ///< the parameter's place in the controller's `Parameters()`
};

/// One clip of a blend tree with its place on the tree's parameter axis (1D: position.x) or
/// plane (2D: position.x over the X parameter, position.y over the Y parameter).
struct BlendChild {
    AnimationClipPtr clip;
    Vector2 position;
};

enum class MotionType { Clip, Blend1D, Blend2D };

/// A state: one clip, or a blend tree whose children play in step (one shared normalized time).
struct AnimatorState {
    std::string name;
    int nameHash = 0;
    MotionType type = MotionType::Clip;
    AnimationClipPtr clip;             ///< MotionType::Clip
    std::vector<BlendChild> children;  ///< blend trees (1D: sorted by position.x)
    int parameterX = 0;                ///< blend parameter hash (1D and 2D)
    int parameterY = 0;                ///< second blend parameter hash (2D)
    int parameterXIndex = -1;          ///< places of the blend parameters in `Parameters()`
    int parameterYIndex = -1;
    float speed = 1.0f;                ///< multiplies the animator's speed
    /// Loops when its clip (for blend trees: its first child) loops.
    bool IsLooping() const;
    /// Every clip the state can play.
    std::vector<AnimationClipPtr> Clips() const;
};

/// A move from one state (or from any state) to another. Conditions all have to hold; with an
/// exit time the source state must also have reached it. Transitions with neither conditions nor
/// exit time fire at once.
struct AnimatorTransition {
    int from = -1;  ///< state index, -1 for any state
    int to = 0;     ///< state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    /// Normalized time of the source state. Below 1 on a looping state it is reached once per loop
    /// (at n + exitTime); otherwise once normalized time is at or past it.
    float exitTime = 1.0f;
    float durationSeconds = 0.0f;  ///< cross-fade length; 0 cuts
    /// Any-state transitions only: whether it may restart the state it leads to (off by default,
    /// so a held bool does not restart its state every frame).
    bool canTransitionToSelf = false;
    /// The parameters its conditions read, one bit each (`ParameterBit`).
    uint64_t parameterMask = 0;

    /// The bit of the parameter at `index` of the controller's `Parameters()`; those past the
    /// 63rd share the last bit.
    static constexpr uint64_t ParameterBit(int index) { return uint64_t{1} << (index < 63 ? index : 63); }
};

/// The state machine of an animator: parameters, states and transitions; shared between all
/// animators that use it and never changed once in use. Build it with `AnimatorControllerBuilder`.
class AnimatorController {
public:
    explicit AnimatorController(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorState>& States() const { return _states; }
    /// In evaluation order: any-state transitions are tried before the current state's own.
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    int DefaultState() const { return _defaultState; }
    /// State index by name, -1 when absent.
    int FindState(std::string_view name) const;
    /// Parameter index by hash, -1 when absent.
    int FindParameter(int hash) const;
    /// Indices into `Transitions()` of those tried while in `state`, in evaluation order.
    const std::vector<int>& TransitionsFrom(int state) const { return _transitionsFrom[static_cast<size_t>(state)]; }
    /// Those of `TransitionsFrom(state)` with an exit time, in the same order.
    const std::vector<int>& TimedTransitionsFrom(int state) const { return _timedFrom[static_cast<size_t>(state)]; }
    /// The parameters read by the transitions tried in `state` that have no exit time.
    uint64_t UntimedParameterMask(int state) const { return _untimedMask[static_cast<size_t>(state)]; }

    /// Paths of the bones the clips animate, each once, in order of first use (states in order,
    /// their clips in order, each clip's tracks in order).
    const std::vector<std::string>& BonePaths() const { return _bonePaths; }
    /// A clip of a state and, for each of the tracks it had when the controller was built, the
    /// bone that track drives (an index into `BonePaths()`).
    struct StateClip {
        const AnimationClip* clip = nullptr;
        std::vector<int> bones;
    };
    /// The clips of `state`, as in `AnimatorState::Clips()`.
    const std::vector<StateClip>& StateClips(int state) const { return _stateClips[static_cast<size_t>(state)]; }

private:
    friend class AnimatorControllerBuilder;
    std::string _name;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    std::vector<std::vector<int>> _transitionsFrom;  // per state
    std::vector<std::vector<int>> _timedFrom;        // per state
    std::vector<uint64_t> _untimedMask;              // per state
    std::vector<std::string> _bonePaths;
    std::vector<std::vector<StateClip>> _stateClips;  // per state
    int _defaultState = 0;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

/// Fluent construction of a controller. `State(...)` and `Transition(...)` open an item that the
/// following calls refine (`Speed`, `If`, `ExitTime`, `Blend`...). States may be named in
/// transitions before they are declared; `Build()` resolves them and throws std::invalid_argument
/// naming the unknown state or parameter, or a condition that does not fit its parameter's type.
///
///   AnimatorControllerBuilder("Enemy")
///       .Float("Speed").Bool("BlendTree", true).Trigger("Attack1")
///       .BlendTree1D("Locomotion", "Speed", {{idle, 0}, {walk, 3}})
///       .State("Attack1", attack1)
///       .Transition("Locomotion", "Attack1").If("Attack1").Blend(0.1f)
///       .Transition("Attack1", "Locomotion").ExitTime(0.9f).Blend(0.2f)
///       .Build();
class AnimatorControllerBuilder {
public:
    explicit AnimatorControllerBuilder(std::string name);

    AnimatorControllerBuilder& Float(std::string name, float defaultValue = 0.0f);
    AnimatorControllerBuilder& Bool(std::string name, bool defaultValue = false);
    AnimatorControllerBuilder& Trigger(std::string name);

    /// A clip state. The first state declared is the default unless `Default` names another.
    AnimatorControllerBuilder& State(std::string name, AnimationClipPtr clip);
    struct Child1D {
        AnimationClipPtr clip;
        float threshold = 0.0f;
    };
    AnimatorControllerBuilder& BlendTree1D(std::string name, std::string parameter, std::vector<Child1D> children);
    struct Child2D {
        AnimationClipPtr clip;
        Vector2 position;
    };
    /// Simple-directional 2D blend: children on directions around the centre, optionally one at
    /// (0, 0) that takes over as the input goes to zero (idle in a walk blend).
    AnimatorControllerBuilder& BlendTree2D(std::string name, std::string parameterX, std::string parameterY,
                                           std::vector<Child2D> children);
    /// Speed of the last declared state.
    AnimatorControllerBuilder& Speed(float speed);
    AnimatorControllerBuilder& Default(std::string stateName);

    AnimatorControllerBuilder& Transition(std::string from, std::string to);
    AnimatorControllerBuilder& AnyState(std::string to);
    /// Conditions of the last declared transition.
    AnimatorControllerBuilder& If(std::string parameter);
    AnimatorControllerBuilder& IfNot(std::string parameter);
    AnimatorControllerBuilder& Greater(std::string parameter, float threshold);
    AnimatorControllerBuilder& Less(std::string parameter, float threshold);
    AnimatorControllerBuilder& ExitTime(float normalizedTime);
    AnimatorControllerBuilder& Blend(float seconds);
    AnimatorControllerBuilder& CanTransitionToSelf(bool allow = true);

    AnimatorControllerPtr Build() const;

private:
    AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type);
    struct PendingCondition {
        AnimatorConditionMode mode;
        std::string parameter;
        float threshold;
    };
    struct PendingTransition {
        std::string from;  // empty: any state
        std::string to;
        std::vector<PendingCondition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
        bool canTransitionToSelf = false;
    };
    struct PendingState {
        AnimatorState state;
        std::string parameterX;
        std::string parameterY;
    };
    PendingTransition& LastTransition(const char* call);

    std::string _name;
    std::vector<AnimatorParameter> _parameters;
    std::vector<PendingState> _states;
    std::vector<PendingTransition> _transitions;
    std::string _default;
};

}  // namespace bc
