/*
 * Plays out a slain enemy's change into a minion as one timed routine: pieces are posed and
 * blasted, flesh is swapped for bone, the bones are drawn in and the minion is instantiated.
 * Configure has to come before Awake, because Awake measures the resting places of the pieces that
 * Configure stored, and the gathering step jumps back to them. The steps share the part lists by
 * index. References are looked up again at each step, so a piece that has gone missing is skipped
 * while the rest carry on.
 */
#include "necromancy/EnemyNecroficationModule.h"

#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAgentMover.h"
#include "necromancy/SummonedAttack.h"
#include "necromancy/SummonedBase.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/graphics/Renderer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace bc {

namespace {
// Makes one Ref per pointer in the same order, nulls included, so lists that are paired by index
// stay paired after the conversion.
template <class T>
std::vector<Ref<T>> Refs(const std::vector<T*>& list) {
    return std::vector<Ref<T>>(list.begin(), list.end());
}
}  // namespace

void EnemyNecroficationModule::Configure(const Config& config) {
    _skinnedMeshRenderer.Reset(config.skinnedMeshRenderer);
    _slicedModel.Reset(config.slicedModel);
    _defaultModel.Reset(config.defaultModel);
    _summonedTemplate = config.summonedTemplate;
    _parts = Refs(config.parts);
    _pointsForParts = Refs(config.pointsForParts);
    _humanParts = Refs(config.humanParts);
    _humanMeshes = Refs(config.humanMeshes);
    _skeletonParts = Refs(config.skeletonParts);
    _explosionPoint.Reset(config.explosionPoint);
    _summonedScale = config.summonedScale;
}

void EnemyNecroficationModule::Awake() {
    _defaultPositions.clear();
    // A missing piece still records a zero vector, which keeps this list in step with _parts index
    // for index.
    for (const Ref<Rigidbody>& part : _parts)
        _defaultPositions.push_back(part ? part->GetTransform().LocalPosition() : Vector3{});
}

void EnemyNecroficationModule::StartProcess() {
    GetGameObject().SetActive(true);
    // The handle is kept after the routine ends, and that is what turns a second call away.
    if (!_startRoutine) _startRoutine = StartRoutine(StartProcessRoutine());
}

Routine EnemyNecroficationModule::StartProcessRoutine() {
    // With a step of 0.7 s the blast comes at 0 s, the change to bone at 0.7 s, the gathering at
    // 1.4 s and the minion at 2.1 s.
    const WaitSeconds step(StepTime);
    // The module sits beside the sliced body, not on it: hiding the body at the end must not stop
    // this routine. The body is shown here.
    if (GameObject* sliced = _slicedModel.Get()) sliced->SetActive(true);
    SetPartsMeshColors();
    // The pieces must take their poses before the blast, or they would be thrown from their
    // resting places instead of from the body's pose.
    SetPartsToPositionsBeforeExplosion();
    if (GameObject* model = _defaultModel.Get()) model->SetActive(false);
    ExplodeParts();
    co_await step;
    // The tweens last exactly as long as the wait that follows, so the flesh is due to be gone
    // when the bones start to move.
    ChangeToBone(StepTime);
    co_await step;
    MoveBonesToSkeleton();
    co_await step;
    if (GameObject* sliced = _slicedModel.Get()) sliced->SetActive(false);
    SpawnSkeleton();
}

size_t EnemyNecroficationModule::PartCount() {
    // The shortest list sets the limit: 12 pieces, 10 poses and 12 recorded places give 10. Before
    // Awake has run there are no recorded places, so the result is 0. Spare poses are ignored
    // without a message.
    const size_t n = std::min({_parts.size(), _pointsForParts.size(), _defaultPositions.size()});
    if (n != _parts.size() && !_loggedMismatch) {
        _loggedMismatch = true;
        Debug::LogError(GetGameObject().Name() + ": " + std::to_string(_parts.size()) + " pieces but " +
                        std::to_string(_pointsForParts.size()) + " poses; the extra pieces stay where they are");
    }
    return n;
}

void EnemyNecroficationModule::SetPartsMeshColors() {
    Renderer* body = _skinnedMeshRenderer.Get();
    if (!body) return;
    const Color look = body->MaterialColor();
    for (const Ref<Renderer>& mesh : _humanMeshes)
        if (Renderer* r = mesh.Get()) r->SetMaterialColor(look);
}

void EnemyNecroficationModule::SetPartsToPositionsBeforeExplosion() {
    const size_t n = PartCount();
    for (size_t i = 0; i < n; ++i) {
        Rigidbody* part = _parts[i].Get();
        Transform* pose = _pointsForParts[i].Get();
        if (!part || !pose) continue;
        part->GetTransform().SetPosition(pose->Position());
        part->GetTransform().SetRotation(pose->Rotation());
    }
}

void EnemyNecroficationModule::ExplodeParts() {
    // Without a wired blast point the module's own position is the centre.
    const Vector3 centre = _explosionPoint ? _explosionPoint->Position() : GetTransform().Position();
    for (const Ref<Rigidbody>& ref : _parts)
        if (Rigidbody* part = ref.Get()) part->AddExplosionForce(6.0f, centre, 10.0f, 1.0f, ForceMode::Force);
}

void EnemyNecroficationModule::ChangeToBone(float duration) {
    for (const Ref<Transform>& ref : _humanParts) {
        Transform* flesh = ref.Get();
        if (!flesh) continue;
        // The callback keeps a Ref instead of the raw pointer, so the piece is looked up afresh
        // when the shrinking ends.
        Ref<GameObject> piece(flesh->GetGameObject());
        tween::Scale(*flesh, 0.1f, duration).OnComplete([piece] { Destroy(piece.Get()); });
    }
    for (const Ref<Transform>& ref : _skeletonParts) {
        Transform* bone = ref.Get();
        if (!bone) continue;
        tween::Scale(*bone, 1.0f, duration).OnComplete([bone] { bone->SetLocalScale({1, 1, 1}); });
    }
}

void EnemyNecroficationModule::MoveBonesToSkeleton() {
    const size_t n = PartCount();
    for (size_t i = 0; i < n; ++i) {
        Rigidbody* part = _parts[i].Get();
        if (!part) continue;
        // A kinematic body no longer answers to forces or gravity, which would otherwise pull
        // against the tweens below.
        part->SetIsKinematic(true);
        Transform& t = part->GetTransform();
        tween::LocalJump(t, _defaultPositions[i], float(Random::Range(1, 5)), 1, StepTime)
            .OnComplete([&t] { t.SetLocalPosition({}); });
        tween::LocalRotate(t, Vector3{}, StepTime);
    }
}

void EnemyNecroficationModule::SpawnSkeleton() {
    if (!_summonedTemplate) return;
    const Vector3 at = GetTransform().Position();
    // The sliced body is already hidden here, but its transform can still be read for the facing.
    const Quaternion rotation = _slicedModel ? _slicedModel->GetTransform().Rotation() : GetTransform().Rotation();
    SummonedBase& minion = Instantiate(_summonedTemplate, at, rotation);
    if (Transform* model = minion.Model()) model->SetLocalScale({_summonedScale, _summonedScale, _summonedScale});
    // The maximum has to be scaled before the current health is copied from it. With a scale of
    // 1.5, 100 health becomes 150 of 150 and 10 damage becomes 15.
    minion.SetMaxHp(minion.MaxHp() * _summonedScale);
    minion.SetCurrentHp(minion.MaxHp());
    if (SummonedAttack* attack = minion.AttackModule()) attack->SetDamage(attack->Damage() * _summonedScale);

    Player& hero = Player::Instance();
    PlayerSummonedManager* roster = hero.PlayerSummonedManager();
    if (roster) roster->AddSummoned(minion);
    // Keeps the enemy's x and z but takes the hero's height: an enemy at (4, -1, 7) with the hero
    // at height 0 gives (4, 0, 7).
    const Vector3 place{at.x, hero.GetTransform().Position().y, at.z};
    // An agent that is already walking places its unit itself every step.
    SummonedAgentMover* mover = minion.AgentMover();
    NavMeshAgent* agent = mover ? mover->Agent() : nullptr;
    if (agent && agent->Enabled())
        agent->Warp(place);
    else
        minion.GetTransform().SetPosition(place);
    if (roster) roster->MarkPositionsChanged();
}

}  // namespace bc
