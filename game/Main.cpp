// Siren Grid: the game's entry point. It brings the game scene up on the headless app and
// prints what happens: each state change and each analytics event.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/GameBoot.h"
#include "core/GameBrain.h"
#include "engine/app/HeadlessApp.h"
#include "engine/assets/DataError.h"

namespace {

std::filesystem::path DataFolder() {
    if (const char* override = std::getenv("SIREN_GRID_DATA")) return override;
    return SG_DATA_DIR;
}

}  // namespace

int main() {
    using namespace Quillmoor::Core;
    try {
        Engine::HeadlessApp::Options options;
        options.dataDir = DataFolder();
        Engine::HeadlessApp app(std::move(options));
        BootGame(app);
        GameBrain* brain = GameBrain::Instance();
        if (!brain) {
            std::fprintf(stderr, "The game scene has no GameBrain.\n");
            return 1;
        }
        brain->GetStateBrain().OnStateChanged.Add(brain, [brain] {
            std::printf("state: %s\n", brain->GetStateBrain().CurrentState()->Name());
        });
        size_t printedEvents = 0;
        // Two seconds of play: enough to go from the main menu into the first level.
        for (int frame = 0; frame < 120; ++frame) {
            app.Frame();
            const auto& events = app.GetAnalytics().Events();
            for (; printedEvents < events.size(); ++printedEvents)
                std::printf("analytics: %s %s\n", Engine::Analytics::StatusName(events[printedEvents].status),
                            events[printedEvents].name.c_str());
        }
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Siren Grid could not start: %s\n", error.what());
        return 1;
    }
}
