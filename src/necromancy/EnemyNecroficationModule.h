#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

#include <vector>

namespace bc {

class Renderer;
class Rigidbody;
class SummonedBase;

/// Turns a slain enemy into a minion: its body bursts into pieces tinted like it, the flesh
/// shrinks away while the bones grow, the bones hop back together, and 2.1 s after the start a
/// minion of the enemy's kind stands on the spot and joins the hero's roster.
class EnemyNecroficationModule : public Component {
public:
    /// Seconds of each of the three steps (the 32-bit 0.7).
    static constexpr float StepTime = 0.7f;

    /// What the prefab builder wires; all but the template are parts of the enemy's hierarchy.
    struct Config {
        /// The living body; its colour is handed to the flesh pieces.
        Renderer* skinnedMeshRenderer = nullptr;
        /// The pieces' holder: hidden at the end; its rotation becomes the minion's.
        GameObject* slicedModel = nullptr;
        /// The living enemy's whole model, hidden when the body bursts.
        GameObject* defaultModel = nullptr;
        Template<SummonedBase> summonedTemplate;
        /// The pieces that fly apart and jump back; `pointsForParts` has one pose per piece.
        std::vector<Rigidbody*> parts;
        std::vector<Transform*> pointsForParts;
        std::vector<Transform*> humanParts;
        std::vector<Renderer*> humanMeshes;
        std::vector<Transform*> skeletonParts;
        Transform* explosionPoint = nullptr;
        /// Size, health and damage factor of the minion.
        float summonedScale = 1.0f;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// Activates the module's object and starts the transformation, once: later calls only
    /// re-activate the object.
    void StartProcess();
    float SummonedScale() const { return _summonedScale; }
    /// True once the process has started.
    bool HasStarted() const { return static_cast<bool>(_startRoutine); }

    void Awake() override;

private:
    Routine StartProcessRoutine();
    void SetPartsMeshColors();
    void SetPartsToPositionsBeforeExplosion();
    void ExplodeParts();
    void ChangeToBone(float duration);
    void MoveBonesToSkeleton();
    void SpawnSkeleton();
    /// How many of `_parts` have a pose and a recorded place; logs once when the lists differ.
    size_t PartCount();

    Ref<Renderer> _skinnedMeshRenderer;
    Ref<GameObject> _slicedModel;
    Ref<GameObject> _defaultModel;
    Template<SummonedBase> _summonedTemplate;
    std::vector<Ref<Rigidbody>> _parts;
    std::vector<Ref<Transform>> _pointsForParts;
    std::vector<Ref<Transform>> _humanParts;
    std::vector<Ref<Renderer>> _humanMeshes;
    std::vector<Ref<Transform>> _skeletonParts;
    Ref<Transform> _explosionPoint;
    float _summonedScale = 1.0f;
    std::vector<Vector3> _defaultPositions;
    RoutineHandle _startRoutine;
    bool _loggedMismatch = false;
};

}  // namespace bc
