#pragma once
// The fuzz targets: each is one function that takes any bytes and feeds them to one of the
// game's readers the way the game reads that file, registered under its name:
//   SG_FUZZ_TARGET(prefs_text, [](std::string_view input) { ... });
// A target catches only the errors the game documents for bad text (DataError and its kin);
// anything else that escapes, and every crash or sanitizer report, is a finding.
// The libFuzzer executables of the fuzz preset link one target each (FuzzMain.cpp); the
// regression test links them all and replays each over its inputs (RegressionTests.cpp).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/HeadlessApp.h"

namespace Fuzz {

using Entry = void (*)(std::string_view input);

struct Target {
    std::string name;
    Entry entry;
};

std::vector<Target>& Targets();

struct Registration {
    Registration(std::string name, Entry entry);
};

// A copy of the game's data folder, made once per process under SG_FUZZ_SCRATCH (or the
// system's temporary folder) and removed at exit; the targets write their inputs into it.
const std::filesystem::path& ScratchData();
// Writes the input as the data file of this resource name ("Levels/Fuzz_Board") in the copy.
void WriteData(const std::string& resourceName, std::string_view text);
// A folder of the process's own for the player's files (the store).
const std::filesystem::path& ScratchUser();
// A fresh headless app on the copy, its store in memory, the game's components registered.
std::unique_ptr<Engine::HeadlessApp> MakeGameApp();

}  // namespace Fuzz

#define SG_FUZZ_TARGET(name, entry) static const ::Fuzz::Registration fuzzRegistration_##name(#name, entry)
