// The headless frame cost of a scene of objects whose components all have hooks: the engine's
// own overhead per frame (snapshots, hook dispatch, the routine and destroy phases).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/app/HeadlessApp.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace {

class Spinner final : public Engine::Component {
public:
    void FixedUpdate() override { ++ticks; }
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
    int ticks = 0;
};

void FrameWithHookedObjects(benchmark::State& state) {
    Engine::HeadlessApp::Options options;
    options.dataDir = SG_DATA_DIR;
    options.userDir = std::filesystem::temp_directory_path() / "siren-grid-bench";
    options.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>();
    Engine::HeadlessApp app(std::move(options));
    const int count = static_cast<int>(state.range(0));
    Engine::Object* root = app.GetScene().CreateObject("Root");
    for (int i = 0; i < count; ++i) app.GetScene().CreateObject("Spinner", root)->AddComponent<Spinner>();
    app.Step(2);  // past every Start

    for (auto _ : state) app.Frame();
    state.counters["frame_cpu_us_objects_" + std::to_string(count) + " us"] =
        Bench::MicrosecondsPerIteration();
}

}  // namespace

BENCHMARK(FrameWithHookedObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);
