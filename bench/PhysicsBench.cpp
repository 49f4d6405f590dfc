// Cost of one physics step in a busy fight: walking kinematic units that each carry a trigger,
// plus loose dynamic pieces bouncing on the ground.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace bc;

/// Counts trigger calls, so the dispatch is part of the measured work.
class Counter : public Component {
public:
    explicit Counter(long* n) : _n(n) {}
    void OnTriggerEnter(Collider&) override { ++*_n; }
    void OnTriggerExit(Collider&) override { ++*_n; }

private:
    long* _n;
};

void BM_PhysicsStepUnitsWithTriggers(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.GetScene();
    PhysicsWorld& world = engine.GetService<PhysicsWorld>();
    const int units = static_cast<int>(state.range(0));
    const int pieces = static_cast<int>(state.range(1));
    long events = 0;

    GameObject& ground = scene.CreateObject("ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});

    // Units on a grid 2.5 m apart, each with a solid capsule and a 1 m sensing sphere; they walk
    // small circles, so neighbours' triggers keep meeting and parting.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(units))));
    std::vector<Transform*> walkers;
    std::vector<Vector3> homes;
    for (int i = 0; i < units; ++i) {
        GameObject& go = scene.CreateObject("unit");
        const Vector3 home{(i % side - side / 2) * 2.5f, 1.0f, (i / side - side / 2) * 2.5f};
        go.GetTransform().SetPosition(home);
        go.AddComponent<Rigidbody>().SetIsKinematic(true);
        go.AddComponent<CapsuleCollider>().SetRadius(0.4f);
        auto& sense = go.AddComponent<SphereCollider>();
        sense.SetIsTrigger(true);
        sense.SetRadius(1.0f);
        go.AddComponent<Counter>(&events);
        walkers.push_back(&go.GetTransform());
        homes.push_back(home);
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < pieces; ++i) {
        GameObject& go = scene.CreateObject("piece");
        go.GetTransform().SetPosition({(i % 20 - 10) * 1.3f + 0.6f, 2.0f + (i / 20) * 0.7f, (i % 7 - 3) * 1.1f + 0.6f});
        go.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetMass(0.5f);
        bodies.push_back(&rb);
    }

    float t = 0.0f;
    int step = 0;
    for (auto _ : state) {
        t += 0.02f;
        // Toss the pieces up again now and then, so they never all come to rest and sleep.
        if (++step % 40 == 0)
            for (size_t i = 0; i < bodies.size(); ++i)
                bodies[i]->AddForce({std::sin(static_cast<float>(i)), 4.0f, std::cos(static_cast<float>(i))},
                                    ForceMode::VelocityChange);
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float phase = t * 1.5f + static_cast<float>(i) * 0.37f;
            walkers[i]->SetPosition(homes[i] + Vector3{std::cos(phase), 0.0f, std::sin(phase)} * 0.8f);
        }
        world.OnFixedStep(0.02f);
    }
    benchmark::DoNotOptimize(events);
    state.counters["trigger_pairs"] = static_cast<double>(world.TriggerPairCount());
    state.counters["events_per_step"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepUnitsWithTriggers)->Args({1000, 200})->Unit(benchmark::kMillisecond);

}  // namespace
