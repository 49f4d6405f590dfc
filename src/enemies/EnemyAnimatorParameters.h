#pragma once

#include "platform/anim/AnimatorController.h"

namespace bc {

/// The enemies' animator parameters: the enemy controller declares them, `EnemyAnimatorBase`
/// drives them.
namespace EnemyAnimatorParameters {

using T = AnimatorParameterType;

inline constexpr const char* Speed = "Speed";
/// True while in locomotion, false while a swing may start.
inline constexpr const char* BlendTree = "BlendTree";
inline constexpr const char* Attacks[5] = {"Attack1", "Attack2", "Attack3", "Attack4", "Attack5"};
inline constexpr const char* Deaths[4] = {"Dead1", "Dead2", "Dead3", "Dead4"};
inline constexpr const char* Dances[3] = {"Dance1", "Dance2", "Dance3"};

/// Every parameter `EnemyAnimatorBase` writes, with the type it writes it as.
inline constexpr AnimatorParameterName Written[] = {
    {Speed, T::Float},         {BlendTree, T::Bool},      {Attacks[0], T::Trigger}, {Attacks[1], T::Trigger},
    {Attacks[2], T::Trigger},  {Attacks[3], T::Trigger},  {Attacks[4], T::Trigger}, {Deaths[0], T::Trigger},
    {Deaths[1], T::Trigger},   {Deaths[2], T::Trigger},   {Deaths[3], T::Trigger},  {Dances[0], T::Trigger},
    {Dances[1], T::Trigger},   {Dances[2], T::Trigger},
};

}  // namespace EnemyAnimatorParameters

}  // namespace bc
