#pragma once

#include "platform/anim/AnimatorController.h"

namespace bc {

/// The minions' animator parameters: the minion controller declares them, `SummonedAnimator`
/// drives them.
namespace MinionAnimatorParameters {

using T = AnimatorParameterType;

inline constexpr const char* Speed = "Speed";
/// Held while the swing plays on.
inline constexpr const char* Attacks[5] = {"Attack1", "Attack2", "Attack3", "Attack4", "Attack5"};
inline constexpr const char* Deaths[5] = {"Dead1", "Dead2", "Dead3", "Dead4", "Dead5"};

/// Every parameter `SummonedAnimator` writes, with the type it writes it as.
inline constexpr AnimatorParameterName Written[] = {
    {Speed, T::Float},       {Attacks[0], T::Bool},   {Attacks[1], T::Bool},   {Attacks[2], T::Bool},
    {Attacks[3], T::Bool},   {Attacks[4], T::Bool},   {Deaths[0], T::Trigger}, {Deaths[1], T::Trigger},
    {Deaths[2], T::Trigger}, {Deaths[3], T::Trigger}, {Deaths[4], T::Trigger},
};

}  // namespace MinionAnimatorParameters

}  // namespace bc
