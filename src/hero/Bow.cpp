/*
 * Readies the optional shoot feedback after the base weapon's own waking, and plays it on request.
 */
#include "hero/Bow.h"

#include "platform/feedback/FeedbackPlayer.h"

namespace bc {

void Bow::Awake() {
    WeaponBase::Awake();
    if (_onShootFeedbacks) _onShootFeedbacks->Initialization();
}

void Bow::PlayOnShootFeedback() {
    if (_onShootFeedbacks) _onShootFeedbacks->PlayFeedbacks();
}

}  // namespace bc
