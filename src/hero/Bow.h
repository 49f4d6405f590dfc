#pragma once

#include "hero/WeaponBase.h"

namespace bc {

/// The bow: a weapon that also plays a bundle when an arrow leaves it.
class Bow : public WeaponBase {
public:
    /// Optional.
    void SetOnShootFeedbacks(FeedbackPlayer* feedbacks) { _onShootFeedbacks = feedbacks; }
    void PlayOnShootFeedback();

    void Awake() override;

private:
    FeedbackPlayer* _onShootFeedbacks = nullptr;
};

}  // namespace bc
