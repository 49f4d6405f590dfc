#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace bc {

class IConstructable;
class ParticleSystem;
class TimerCircle;

/// A construction site of the home land: paid in full when its circle's timer fills, it builds
/// its object (the model pops up, the object's behaviour is switched on), opens the next site in
/// the building order, shrinks away and saves. The save remembers it as built.
class ConstructionManager : public Component {
public:
    struct Config {
        bool isConstructed = false;
        Transform* whatToConstruct = nullptr;
        bc::TimerCircle* timerCircle = nullptr;
        GameObject* model = nullptr;
        int price = 0;
        Template<ParticleSystem> buildParticles;
    };
    /// Called once by the level builder, before the site's object wakes.
    void Configure(const Config& config);

    bool IsConstructed() const { return _isConstructed; }
    void SetIsConstructed(bool value);
    int Price() const { return _price; }
    bc::TimerCircle* TimerCircle() const { return _timerCircle; }
    IConstructable* Constructable() const { return _constructable; }
    /// The name the save keeps it under: its object's name.
    const std::string& SiteName() const { return Name(); }

    /// Puts a site the save says is built into its built state at once: no tweens, effects,
    /// alert or save.
    void RestoreBuilt();

    /// Sites built by paying for them since the program started (the run summary counts them).
    static int PaidConstructions() { return s_paidConstructions; }

    void Awake() override;

private:
    void CheckForConstruct();
    void Construct();
    void ForceConstruct();
    void DisableThis();
    IConstructable* FindConstructable() const;

    bool _isConstructed = false;
    Transform* _whatToConstruct = nullptr;
    bc::TimerCircle* _timerCircle = nullptr;
    GameObject* _model = nullptr;
    int _price = 0;
    Template<ParticleSystem> _buildParticles;
    IConstructable* _constructable = nullptr;
    static inline int s_paidConstructions = 0;
};

}  // namespace bc
