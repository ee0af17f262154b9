// The upgrade city's cost on the game scene, with the game's own city:
//   city_open_us              the first frame after the city button is tapped: the state switch,
//                             the canvases and cameras, the slots rebuilding their buildings and
//                             vehicles (each iteration boots a fresh game outside the figure, so
//                             every opening is a first one; the boot reads the street's and the
//                             grounds' models, so those are not in it)
//   city_frame_us_coins_30    one frame of the open city while 30 claimed coins fly to the
//                             balance (a new burst whenever the last has landed)
//   city_frame_coins_in_flight the mean number of coins in flight over the measured frames, so
//                             that the frame figure can be read against the work it covered
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "core/PrefsBrain.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"
#include "upgrade/UpgradeBrain.h"

namespace {

using Quillmoor::Core::Upgrade::UpgradeBrain;

// Boots the game with the hospital at level 2 and its two ambulances.
void BootWithAHospital(TestSupport::GameWorld& world) {
    world.Boot();
    world.App().GetPrefs().SetInt("4821_buildLevel", 2);
    world.App().GetPrefs().SetInt("4821_vehicleLevel", 2);
    world.App().Step(2);
}

void CityOpen(benchmark::State& state) {
    TestSupport::GameWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        BootWithAHospital(world);
        auto* button = Quillmoor::Core::UI::UIBrain::Instance()->upgradeSceneOpenButton->GetComponent<Engine::Button>();
        state.ResumeTiming();
        button->Click();
        world.App().Step();
        state.PauseTiming();
        if (!UpgradeBrain::Instance()->isUpgradeSceneActivated) state.SkipWithError("not open");
        world.Quit();
        state.ResumeTiming();
    }
    state.counters["city_open_us us"] = Bench::MicrosecondsPerIteration();
}

void CityFrameWithCoins(benchmark::State& state) {
    TestSupport::GameWorld world;
    BootWithAHospital(world);
    UpgradeBrain& brain = *UpgradeBrain::Instance();
    brain.SetActiveUpgradeScene(true);
    world.App().StepSeconds(1.0);
    Engine::UiParticles* coins = brain.CoinEffect();
    if (!coins) {
        state.SkipWithError("the city has no coin burst");
        return;
    }
    coins->particleCount = 30;
    coins->emitInterval = 0.0f;
    coins->Play();
    double flyingTotal = 0.0;
    for (auto _ : state) {
        if (coins->ParticlesInFlight() == 0) coins->Play();
        world.App().Frame();
        flyingTotal += coins->ParticlesInFlight();
    }
    state.counters["city_frame_us_coins_30 us"] = Bench::MicrosecondsPerIteration();
    state.counters["city_frame_coins_in_flight coins"] =
        state.iterations() > 0 ? flyingTotal / static_cast<double>(state.iterations()) : 0.0;
}

}  // namespace

BENCHMARK(CityOpen)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(CityFrameWithCoins)->Unit(benchmark::kMicrosecond);
