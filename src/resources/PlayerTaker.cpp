#include "resources/PlayerTaker.h"

#include "hero/Player.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "hero/PlayerNonRotatingTransformObject.h"
#include "resources/ResourceTally.h"
#include "resources/ResourceUnit.h"

namespace bc {

void PlayerTaker::Configure(PlayerNonRotatingTransformObject* followPoint, AudioSource* sound) {
    _playerNonRotatingTransformObject = followPoint;
    _sound = sound;
}

bool PlayerTaker::IsBeingTaken(const Rigidbody& body) {
    const Transform* parent = body.GetTransform().Parent();
    return parent && parent->GetGameObject().GetComponent<PlayerTaker>();
}

void PlayerTaker::OnTriggerEnter(Collider& other) {
    Rigidbody* body = other.AttachedRigidbody();
    GameObject& piece = body ? body->GetGameObject() : other.GetGameObject();
    const bool isMoney = piece.Layer() == MoneyLayer;
    // A resource pickup flies in one way only, into the follow point; on the money layer it also
    // counts, once, when it arrives.
    if (ResourceUnit* unit = piece.GetComponent<ResourceUnit>()) {
        if (unit->IsTaken()) return;
        Transform& target = _playerNonRotatingTransformObject
                                ? _playerNonRotatingTransformObject->GetTransform()
                                : PlayerNonRotatingTransformObject::Instance().GetTransform();
        unit->MoveToWithDestroy(target, TakeSeconds, 0.2f, [this, isMoney] { Arrived(isMoney); });
        return;
    }
    if (isMoney) TakeMoneyBody(piece);
}

void PlayerTaker::TakeMoneyBody(GameObject& piece) {
    Transform& t = piece.GetTransform();
    // Its jump arcs out of the trigger and back in: a piece on its way is never taken twice.
    if (t.Parent() == &GetTransform()) return;
    if (Rigidbody* body = piece.GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    // A magnet's pull ends here: the take's own jump replaces it.
    tween::Kill(t);
    t.SetParent(&GetTransform(), true);
    GameObject* taken = &piece;
    tween::LocalJump(t, Vector3::Zero(), 5.0f, 1, TakeSeconds).OnComplete([this, taken] {
        Destroy(taken);
        Arrived(true);
    });
}

void PlayerTaker::Arrived(bool isMoney) {
    ++ResourceTally::Instance().pickupsCollected;
    if (!isMoney) {
        AudioSystem::Cue("pickup", 0.6f);
        return;
    }
    Player& hero = Player::Instance();
    hero.SetMoneyCount(hero.MoneyCount() + 1.0f);
    // A quick run of coins climbs in pitch.
    if (_sound && _sound->IsActiveAndEnabled()) AudioSystem::Get().PlayInRun("coin", 0.7f * _sound->Volume());
}

}  // namespace bc
