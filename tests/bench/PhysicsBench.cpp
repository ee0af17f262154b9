// One physics step over a board's worth of kinematic trigger boxes: the cost the board pays every
// fixed step for its contacts, with neighbours side by side in the sweep.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/app/HeadlessApp.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace {

void PhysicsStepWithTriggerBoxes(benchmark::State& state) {
    Engine::HeadlessApp::Options options;
    options.dataDir = SG_DATA_DIR;
    options.userDir = std::filesystem::temp_directory_path() / "siren-grid-bench";
    options.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>();
    Engine::HeadlessApp app(std::move(options));
    Engine::Scene& scene = app.GetScene();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Engine::Object* car = scene.CreateObject("Car");
        car->GetTransform().SetPosition({static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10)});
        car->AddComponent<Engine::Rigidbody>()->SetKinematic(true);
        auto* box = car->AddComponent<Engine::BoxCollider>();
        box->SetSize({0.9f, 0.5f, 0.9f});
        box->SetTrigger(true);
    }
    app.Step(2);

    for (auto _ : state) app.GetPhysics().Step(scene, 0.02f);
    state.counters["physics_step_us_bodies_" + std::to_string(count) + " us"] =
        Bench::MicrosecondsPerIteration();
}

}  // namespace

BENCHMARK(PhysicsStepWithTriggerBoxes)->Arg(200)->Unit(benchmark::kMicrosecond);
