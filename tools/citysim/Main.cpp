// citysim: the city's economy over the campaign, for a player who wins every level first try.
//   citysim                  150 plays of "Level Settings" in order, round the list again
//   --plays N (150)  --minutes M (2, per level)  --seeds N (5)  --first-seed S (1)  --threads T (2)
//   --target PLAY (140)      prints the factor for all prices and incomes that puts the last
//                            upgrade at that play
//   --data DIR (the game's data folder)  --png FILE (docs/city-economy.png of the source folder)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SavePng.h"
#include "tools/citysim/CityEconomy.h"
#include "tools/citysim/EconomyReport.h"
#include "tools/citysim/LevelMerges.h"
#include "upgrade/MoneyBrain.h"

namespace {

void Usage() {
    std::cerr << "usage: citysim [--plays N] [--minutes M] [--seeds N] [--first-seed S] [--threads T] [--target PLAY]\n"
                 "               [--data DIR] [--png FILE]\n";
}

}  // namespace

int main(int argc, char** argv) {
    CitySim::MergeOptions merges;
    CitySim::EconomyOptions economy;
    int target = 140;
    std::string dataDir = SG_DATA_DIR;
    std::filesystem::path png = std::filesystem::path(SG_DATA_DIR).parent_path() / "docs" / "city-economy.png";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--plays") economy.plays = std::atoi(value().c_str());
        else if (arg == "--minutes") economy.minutesPerLevel = std::atoi(value().c_str());
        else if (arg == "--seeds") merges.seeds = std::atoi(value().c_str());
        else if (arg == "--first-seed") merges.firstSeed = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg == "--threads") merges.threads = std::atoi(value().c_str());
        else if (arg == "--target") target = std::atoi(value().c_str());
        else if (arg == "--data") dataDir = value();
        else if (arg == "--png") png = value();
        else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            Usage();
            return 2;
        }
    }
    if (economy.plays <= 0 || economy.minutesPerLevel < 0 || merges.seeds <= 0 || target <= 0) {
        Usage();
        return 2;
    }
    // The game talks a lot while it loads levels; only its warnings and errors are shown.
    Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
    const auto began = std::chrono::steady_clock::now();
    try {
        LevelCheck::GameFills fills(dataDir);
        const std::vector<CitySim::LevelMerges> levels = CitySim::EstimateCampaign(fills, merges);
        const CitySim::City city = CitySim::GameCity();

        std::printf("level                merges  won (novice + careful + plan) of %d fills\n", merges.seeds);
        for (const CitySim::LevelMerges& level : levels)
            std::printf("%-19s  %6.1f  %d + %d + %d\n", level.name.c_str(), level.merges, level.wonByNovice, level.wonByCareful,
                        level.wonByPlan);
        std::printf("\n%zu plots, %d minutes a level, %.0f coins a merge\n", city.plots.size(), economy.minutesPerLevel,
                    Quillmoor::Core::Money::MoneyBrain::MERGE_REWARD);
        const CitySim::EconomyRun run = CitySim::SimulateCity(levels, city.plots, city.tables, economy);
        std::cout << CitySim::FormatEconomy(run);
        const double factor = CitySim::FactorForLastUpgrade(levels, city.plots, city.tables, economy, target);
        if (factor > 0.0) std::printf("prices and incomes times %.3f put the last upgrade at play %d\n", factor, target);
        else std::printf("no factor from 1/1000 to 1000 puts the last upgrade at play %d\n", target);
        if (!Engine::SavePng(png, CitySim::DrawEconomy(run, levels.size()))) return 1;
        std::printf("curves: %s (gold: earned, blue: city bought; y up to %.0f coins)\n", png.string().c_str(),
                    CitySim::ChartTop(run));
    } catch (const std::exception& error) {
        std::cerr << "citysim: " << error.what() << "\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("simulated in %.1f s\n", seconds);
    return 0;
}
