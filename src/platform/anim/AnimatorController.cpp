/*
 * Collects the declaration of an animation state machine call by call and turns it into a finished
 * controller. The chained calls mostly store what they are given, with states, parameters and
 * transitions still linked by name, so these may be declared in any order; modifiers such as
 * `Speed` or `If` act on the latest state or transition and throw when there is none. `Build` then
 * resolves the names to indices, throws `std::invalid_argument` at the first inconsistency, and
 * works out the per-state tables of transitions, parameter masks and bone indices. The lookups by
 * name and hash serve `Build` as well as users of the controller.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/Animator.h"

#include <algorithm>
#include <stdexcept>

namespace bc {

// A blend tree takes its answer from its first child, whatever the others do: the lowest threshold
// in 1D, the first declared in 2D. A missing clip or an empty tree counts as not looping.
bool AnimatorState::IsLooping() const {
    if (type == MotionType::Clip) return clip && clip->IsLooping();
    return !children.empty() && children.front().clip && children.front().clip->IsLooping();
}

// The order is that of `children`, so position i here, in the tree and in the controller's
// `_stateClips` entry means the same clip. A plain clip state gives a list of one.
std::vector<AnimationClipPtr> AnimatorState::Clips() const {
    if (type == MotionType::Clip) return {clip};
    std::vector<AnimationClipPtr> out;
    out.reserve(children.size());
    for (const BlendChild& c : children) out.push_back(c.clip);
    return out;
}

// Returns the state's index, or -1 for an unknown name. `Build` relies on the -1 both to detect
// duplicates and to reject transitions to undeclared states.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns the position in declaration order, or -1. `Build` stores that position beside the hash
// in states and conditions, and derives the transition mask bits from it, so the parameter order
// must not change afterwards.
int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string name) : _name(std::move(name)) {}

// The hash has to be taken before `name` is moved from. The returned reference points into
// `_parameters` and the next added parameter may invalidate it, so callers set the default through
// it at once. Duplicates are left for `Build` to find.
AnimatorParameter& AnimatorControllerBuilder::AddParameter(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.hash = Animator::StringToHash(name);
    p.name = std::move(name);
    p.type = type;
    return _parameters.emplace_back(std::move(p));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string name, float defaultValue) {
    AddParameter(std::move(name), AnimatorParameterType::Float).defaultFloat = defaultValue;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string name, bool defaultValue) {
    AddParameter(std::move(name), AnimatorParameterType::Bool).defaultBool = defaultValue;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Trigger(std::string name) {
    AddParameter(std::move(name), AnimatorParameterType::Trigger);
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::State(std::string name, AnimationClipPtr clip) {
    PendingState s;
    s.state.name = std::move(name);
    s.state.type = MotionType::Clip;
    s.state.clip = std::move(clip);
    _states.push_back(std::move(s));
    return *this;
}

// The threshold goes into the x of the child's position, with y unused at 0. `parameterY` stays
// empty, which is fine because `Build` reads it for 2D trees alone.
AnimatorControllerBuilder& AnimatorControllerBuilder::BlendTree1D(std::string name, std::string parameter,
                                                                  std::vector<Child1D> children) {
    PendingState s;
    s.state.name = std::move(name);
    s.state.type = MotionType::Blend1D;
    for (Child1D& c : children) s.state.children.push_back(BlendChild{std::move(c.clip), Vector2{c.threshold, 0.0f}});
    // Puts the children in ascending threshold order: 4, 0, 2 becomes 0, 2, 4, and the child at 0
    // then decides `IsLooping`. The sort is stable, so children with equal thresholds stay in the
    // order they were given.
    std::stable_sort(s.state.children.begin(), s.state.children.end(),
                     [](const BlendChild& a, const BlendChild& b) { return a.position.x < b.position.x; });
    s.parameterX = std::move(parameter);
    _states.push_back(std::move(s));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::BlendTree2D(std::string name, std::string parameterX,
                                                                  std::string parameterY,
                                                                  std::vector<Child2D> children) {
    PendingState s;
    s.state.name = std::move(name);
    s.state.type = MotionType::Blend2D;
    for (Child2D& c : children) s.state.children.push_back(BlendChild{std::move(c.clip), c.position});
    s.parameterX = std::move(parameterX);
    s.parameterY = std::move(parameterY);
    _states.push_back(std::move(s));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Speed(float speed) {
    if (_states.empty()) throw std::invalid_argument("AnimatorControllerBuilder::Speed: no state declared yet");
    _states.back().state.speed = speed;
    return *this;
}

// The name is looked up in `Build`, so the state may be declared later. A second call replaces the
// first; an empty name leaves the controller's initial default state in place.
AnimatorControllerBuilder& AnimatorControllerBuilder::Default(std::string stateName) {
    _default = std::move(stateName);
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Transition(std::string from, std::string to) {
    // An empty source is how a pending transition marks "any state", so letting one through here
    // would silently turn this transition into an `AnyState` one.
    if (from.empty()) throw std::invalid_argument("AnimatorControllerBuilder::Transition: empty source state name");
    PendingTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    _transitions.push_back(std::move(t));
    return *this;
}

// Leaves `from` empty, which `Build` translates to a source index of -1.
AnimatorControllerBuilder& AnimatorControllerBuilder::AnyState(std::string to) {
    PendingTransition t;
    t.to = std::move(to);
    _transitions.push_back(std::move(t));
    return *this;
}

// `call` is the name of the public method, used for the error text. The reference is good until
// another transition is added, so callers use it within their own statement or body.
AnimatorControllerBuilder::PendingTransition& AnimatorControllerBuilder::LastTransition(const char* call) {
    if (_transitions.empty())
        throw std::invalid_argument(std::string("AnimatorControllerBuilder::") + call + ": no transition declared yet");
    return _transitions.back();
}

// Conditions add up on the latest transition. Whether the parameter exists and suits the mode is
// checked in `Build`, since it may not be declared yet.
AnimatorControllerBuilder& AnimatorControllerBuilder::If(std::string parameter) {
    LastTransition("If").conditions.push_back({AnimatorConditionMode::If, std::move(parameter), 0.0f});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::IfNot(std::string parameter) {
    LastTransition("IfNot").conditions.push_back({AnimatorConditionMode::IfNot, std::move(parameter), 0.0f});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Greater(std::string parameter, float threshold) {
    LastTransition("Greater").conditions.push_back({AnimatorConditionMode::Greater, std::move(parameter), threshold});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Less(std::string parameter, float threshold) {
    LastTransition("Less").conditions.push_back({AnimatorConditionMode::Less, std::move(parameter), threshold});
    return *this;
}

// The separate flag keeps an exit time of 0 distinct from having none.
AnimatorControllerBuilder& AnimatorControllerBuilder::ExitTime(float normalizedTime) {
    PendingTransition& t = LastTransition("ExitTime");
    t.hasExitTime = true;
    t.exitTime = normalizedTime;
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Blend(float seconds) {
    // A negative length becomes 0, so the stored fade duration is never below zero.
    LastTransition("Blend").duration = std::max(0.0f, seconds);
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::CanTransitionToSelf(bool allow) {
    LastTransition("CanTransitionToSelf").canTransitionToSelf = allow;
    return *this;
}

// Works on copies and leaves the builder unchanged, so it can be called again, also after more
// declarations, and gives a separate controller each time. The clips themselves are shared. On an
// error the half-built controller is dropped with the exception.
AnimatorControllerPtr AnimatorControllerBuilder::Build() const {
    auto fail = [&](const std::string& what) {
        throw std::invalid_argument("AnimatorController '" + _name + "': " + what);
    };
    auto controller = std::make_shared<AnimatorController>(_name);

    for (const AnimatorParameter& p : _parameters) {
        for (const AnimatorParameter& q : controller->_parameters) {
            // The name is compared first because equal names also have equal hashes; the second
            // test is then left with true collisions. Those must be refused, as parameters are
            // looked up by hash at run time and one would hide the other.
            if (q.name == p.name) fail("parameter '" + p.name + "' declared twice");
            if (q.hash == p.hash) fail("parameters '" + q.name + "' and '" + p.name + "' share a hash");
        }
        controller->_parameters.push_back(p);
        Animator::RememberName(p.name);
    }
    // Returns a reference into the controller's own list, which stays valid because that list is
    // complete by now. `user` says in the error where the name was used.
    auto parameter = [&](const std::string& name, const std::string& user) -> const AnimatorParameter& {
        for (const AnimatorParameter& p : controller->_parameters)
            if (p.name == name) return p;
        fail("unknown parameter '" + name + "' in " + user);
        throw;  // unreachable: fail throws
    };

    if (_states.empty()) fail("no states");
    for (const PendingState& ps : _states) {
        AnimatorState s = ps.state;
        // Must run before the state is added, or it would find itself.
        if (controller->FindState(s.name) >= 0) fail("state '" + s.name + "' declared twice");
        s.nameHash = Animator::StringToHash(s.name);
        if (s.type == MotionType::Clip) {
            if (!s.clip) fail("state '" + s.name + "' has no clip");
        } else {
            if (s.children.empty()) fail("blend tree '" + s.name + "' has no children");
            for (const BlendChild& c : s.children)
                if (!c.clip) fail("blend tree '" + s.name + "' has a child without a clip");
            const AnimatorParameter& px = parameter(ps.parameterX, "blend tree '" + s.name + "'");
            if (px.type != AnimatorParameterType::Float) fail("blend parameter '" + px.name + "' is not a float");
            s.parameterX = px.hash;
            s.parameterXIndex = controller->FindParameter(px.hash);
            if (s.type == MotionType::Blend2D) {
                const AnimatorParameter& py = parameter(ps.parameterY, "blend tree '" + s.name + "'");
                if (py.type != AnimatorParameterType::Float) fail("blend parameter '" + py.name + "' is not a float");
                s.parameterY = py.hash;
                s.parameterYIndex = controller->FindParameter(py.hash);
            }
        }
        controller->_states.push_back(std::move(s));
    }

    if (!_default.empty()) {
        controller->_defaultState = controller->FindState(_default);
        if (controller->_defaultState < 0) fail("unknown default state '" + _default + "'");
    }

    // Any-state transitions first: they are tried before the current state's own.
    std::vector<const PendingTransition*> ordered;
    // Two passes keep the declaration order within each group. Declared as A->B, Any->C, B->A, the
    // transitions end up as Any->C (0), A->B (1), B->A (2).
    for (const PendingTransition& t : _transitions)
        if (t.from.empty()) ordered.push_back(&t);
    for (const PendingTransition& t : _transitions)
        if (!t.from.empty()) ordered.push_back(&t);
    for (const PendingTransition* pt : ordered) {
        const std::string label = "transition '" + (pt->from.empty() ? std::string("Any State") : pt->from) + "' -> '" + pt->to + "'";
        AnimatorTransition t;
        t.from = pt->from.empty() ? -1 : controller->FindState(pt->from);
        // -1 stands for "any state" as well as for "not found"; testing the name as well tells the
        // two apart.
        if (!pt->from.empty() && t.from < 0) fail("unknown state '" + pt->from + "' in " + label);
        t.to = controller->FindState(pt->to);
        if (t.to < 0) fail("unknown state '" + pt->to + "' in " + label);
        t.hasExitTime = pt->hasExitTime;
        t.exitTime = pt->exitTime;
        t.durationSeconds = pt->duration;
        t.canTransitionToSelf = pt->canTransitionToSelf;
        for (const PendingCondition& pc : pt->conditions) {
            const AnimatorParameter& p = parameter(pc.parameter, label);
            // `If` takes anything but a float, `IfNot` needs a bool and so refuses triggers, and
            // the two comparisons need a float.
            const bool isFloat = p.type == AnimatorParameterType::Float;
            switch (pc.mode) {
                case AnimatorConditionMode::If:
                    if (isFloat) fail("'If' on float parameter '" + p.name + "' in " + label);
                    break;
                case AnimatorConditionMode::IfNot:
                    if (p.type != AnimatorParameterType::Bool) fail("'IfNot' needs a bool, '" + p.name + "' in " + label);
                    break;
                case AnimatorConditionMode::Greater:
                case AnimatorConditionMode::Less:
                    if (!isFloat) fail("comparison on non-float parameter '" + p.name + "' in " + label);
                    break;
            }
            const int index = controller->FindParameter(p.hash);
            t.conditions.push_back(AnimatorCondition{pc.mode, p.hash, pc.threshold, index});
            // Gathers the bits of all parameters this transition tests; without conditions the
            // loop adds none.
            t.parameterMask |= AnimatorTransition::ParameterBit(index);
        }
        controller->_transitions.push_back(std::move(t));
    }
    // Lists for each state the transitions that can leave it, any-state ones included. Indices are
    // added in ascending order, so the any-state ones come first. With A, B, C as states 0 to 2
    // and the three transitions above, A gets {0, 1}, B gets {0, 2} and C gets {0}.
    controller->_transitionsFrom.resize(controller->_states.size());
    for (size_t i = 0; i < controller->_transitions.size(); ++i) {
        const int from = controller->_transitions[i].from;
        for (size_t s = 0; s < controller->_states.size(); ++s)
            if (from < 0 || from == static_cast<int>(s)) controller->_transitionsFrom[s].push_back(static_cast<int>(i));
    }
    controller->_timedFrom.resize(controller->_states.size());
    controller->_untimedMask.assign(controller->_states.size(), 0);
    for (size_t s = 0; s < controller->_states.size(); ++s)
        for (const int i : controller->_transitionsFrom[s]) {
            const AnimatorTransition& t = controller->_transitions[static_cast<size_t>(i)];
            // A transition with an exit time can come due through playback alone, with no
            // parameter changing, so it is listed individually. The rest are merged into one mask
            // per state, which tells whether a changed parameter concerns any of them.
            if (t.hasExitTime) controller->_timedFrom[s].push_back(i);
            else controller->_untimedMask[s] |= t.parameterMask;
        }
    for (const AnimatorState& state : controller->_states) {
        std::vector<AnimatorController::StateClip> clips;
        for (const AnimationClipPtr& clip : state.Clips()) {
            AnimatorController::StateClip sc;
            // A plain pointer suffices: the state stored in the same controller holds the shared
            // pointer that keeps the clip alive.
            sc.clip = clip.get();
            for (const BoneTrack& track : clip->Tracks()) {
                std::vector<std::string>& paths = controller->_bonePaths;
                const auto found = std::find(paths.begin(), paths.end(), track.path);
                // For a new path `found` is the end, so the distance equals the current size,
                // which is the index the path gets when it is appended next. A first clip with
                // tracks a, b gives 0, 1; a second with b, c gives 1, 2. `bones` thus has one
                // entry per track, in track order.
                sc.bones.push_back(static_cast<int>(found - paths.begin()));
                if (found == paths.end()) paths.push_back(track.path);
            }
            clips.push_back(std::move(sc));
        }
        controller->_stateClips.push_back(std::move(clips));
    }
    return controller;
}

}  // namespace bc
