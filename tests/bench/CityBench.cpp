// The upgrade city's cost on the game scene, with the game's own city:
//   city_open_us  the first frame after the city button is tapped: the state switch, the
//                 canvases and cameras, the slots rebuilding their buildings and vehicles
// Each iteration boots a fresh game (outside the figure), so every opening is a first one.
#include <benchmark/benchmark.h>

#include "core/PrefsBrain.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"
#include "upgrade/UpgradeBrain.h"

namespace {

benchmark::Counter MicrosecondsPerIteration() {
    return benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CityOpen(benchmark::State& state) {
    TestSupport::GameWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.Boot();
        // A city with something standing: the hospital at level 2 with its two ambulances.
        world.App().GetPrefs().SetInt("4821_buildLevel", 2);
        world.App().GetPrefs().SetInt("4821_vehicleLevel", 2);
        world.App().Step(2);
        auto* button = Quillmoor::Core::UI::UIBrain::Instance()->upgradeSceneOpenButton->GetComponent<Engine::Button>();
        state.ResumeTiming();
        button->Click();
        world.App().Step();
        state.PauseTiming();
        if (!Quillmoor::Core::Upgrade::UpgradeBrain::Instance()->isUpgradeSceneActivated) state.SkipWithError("not open");
        world.Quit();
        state.ResumeTiming();
    }
    state.counters["city_open_us us"] = MicrosecondsPerIteration();
}
BENCHMARK(BM_CityOpen)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
