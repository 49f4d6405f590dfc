#pragma once

#include "platform/core/Component.h"

namespace bc {

class AudioSource;
class PlayerNonRotatingTransformObject;
class Rigidbody;

/// The hero's pickup trigger: money pieces (bodies on the money layer) jump into it and count one
/// money each on arrival; resource pickups fly into the hero's follow point.
class PlayerTaker : public Component {
public:
    /// Bodies on this layer count one money each when taken.
    static constexpr int MoneyLayer = 6;
    /// Seconds a taken pickup flies before it arrives.
    static constexpr float TakeSeconds = 0.5f;

    /// `followPoint` is where resource pickups fly to (null: the scene's single one); `sound` (may
    /// be null) plays "coin" when money arrives.
    void Configure(PlayerNonRotatingTransformObject* followPoint, AudioSource* sound);

    /// True while `body` flies into a taker (it is then never taken again).
    static bool IsBeingTaken(const Rigidbody& body);

    void OnTriggerEnter(Collider& other) override;

private:
    void TakeMoneyBody(GameObject& piece);
    void Arrived(bool isMoney);

    PlayerNonRotatingTransformObject* _playerNonRotatingTransformObject = nullptr;
    AudioSource* _sound = nullptr;
};

}  // namespace bc
