// Every fuzz target's entry over its regression inputs (regressions/<target>/: inputs that once
// crashed it, each fixed since), its own seeds (seeds/<target>/) and the game's data files that
// seed it (seeds.txt). An input passes when the entry returns: a crash, a sanitizer report or an
// escaping exception fails the run.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace {

// Both roots are set by the build as macros. Everything below joins its paths onto them, so the
// tests do not depend on the working directory.
const std::filesystem::path FUZZ_DIR = SG_FUZZ_DIR;
const std::filesystem::path DATA_DIR = SG_DATA_DIR;

// seeds.txt: target name, then the globs of its seed files under the data folder.
std::map<std::string, std::vector<std::string>> SeedTable() {
    std::map<std::string, std::vector<std::string>> table;
    std::ifstream in(FUZZ_DIR / "seeds.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name;
        // A blank line yields no first word and a line whose first word starts with '#' is a
        // comment; neither makes an entry.
        if (!(words >> name) || name[0] == '#') continue;
        // The entry is made even when no glob follows, so a target that has only its own inputs
        // still counts as listed.
        auto& globs = table[name];
        for (std::string glob; words >> glob;) globs.push_back(glob);
    }
    return table;
}

std::vector<std::string> ListedTargets() {
    std::vector<std::string> names;
    // The map's keys are unique and sorted, so two lines for one target merge and its test is
    // instantiated once.
    for (const auto& [name, globs] : SeedTable()) names.push_back(name);
    return names;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code a missing folder gives an empty listing instead of an exception: a
    // target need not have both folders.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

std::vector<std::filesystem::path> Inputs(const std::string& name) {
    std::vector<std::filesystem::path> inputs = FilesIn(FUZZ_DIR / "regressions" / name);
    const auto own = FilesIn(FUZZ_DIR / "seeds" / name);
    inputs.insert(inputs.end(), own.begin(), own.end());
    // The list is copied because the table it comes from is a temporary that dies with this
    // statement.
    const auto globs = SeedTable()[name];
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DATA_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = entry.path().lexically_relative(DATA_DIR).generic_string();
        if (std::any_of(globs.begin(), globs.end(), [&](const std::string& glob) {
                return fnmatch(glob.c_str(), relative.c_str(), FNM_PATHNAME) == 0;
            }))
            inputs.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes each run replay the inputs in the same order.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Fuzz::Target* FindTarget(const std::string& name) {
    for (const auto& target : Fuzz::Targets())
        if (target.name == name) return &target;
    return nullptr;
}

// The replay's parameters come from seeds.txt, so a target without a line would be skipped
// silently. This catches it; the replay test catches the reverse, a line without a target.
TEST(FuzzTargets, EveryTargetHasItsSeedLine) {
    const auto table = SeedTable();
    for (const auto& target : Fuzz::Targets()) EXPECT_TRUE(table.count(target.name)) << target.name;
}

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, RunsOverItsRegressionsAndSeeds) {
    const Fuzz::Target* target = FindTarget(GetParam());
    ASSERT_TRUE(target) << "seeds.txt names a target that does not exist";
    const auto inputs = Inputs(GetParam());
    ASSERT_FALSE(inputs.empty()) << "a target with nothing to replay";
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        target->entry(ReadBytes(input));
    }
}

// The target name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(ListedTargets()),
                         [](const auto& info) { return info.param; });

}  // namespace
