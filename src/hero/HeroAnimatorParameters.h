#pragma once

#include "platform/anim/AnimatorController.h"

namespace bc {

/// The hero's animator parameters: both controllers (melee and bow) declare all of them, and
/// `UnitAnimator` drives them.
namespace HeroAnimatorParameters {

using T = AnimatorParameterType;

inline constexpr const char* VelocityX = "VelocityX";
inline constexpr const char* VelocityZ = "VelocityZ";
inline constexpr const char* IsMoving = "IsMoving";
inline constexpr const char* Digging = "Digging";
inline constexpr const char* DigEnd = "DigEnd";
inline constexpr const char* Shooting = "Shooting";
inline constexpr const char* Swings[4] = {"Attack1", "Attack2", "Attack3", "Attack4"};
inline constexpr const char* Voskrese = "Voskrese";
inline constexpr const char* HandsUp = "HandsUp";
inline constexpr const char* Deaths[5] = {"Death1", "Death2", "Death3", "Death4", "Death5"};

/// Every parameter `UnitAnimator` writes, with the type it writes it as.
inline constexpr AnimatorParameterName Written[] = {
    {VelocityX, T::Float},  {VelocityZ, T::Float},  {IsMoving, T::Bool},   {Digging, T::Trigger},
    {DigEnd, T::Trigger},   {Shooting, T::Bool},    {Swings[0], T::Bool},  {Swings[1], T::Bool},
    {Swings[2], T::Bool},   {Swings[3], T::Bool},   {Voskrese, T::Trigger}, {HandsUp, T::Trigger},
    {Deaths[0], T::Trigger}, {Deaths[1], T::Trigger}, {Deaths[2], T::Trigger}, {Deaths[3], T::Trigger},
    {Deaths[4], T::Trigger},
};

}  // namespace HeroAnimatorParameters

}  // namespace bc
