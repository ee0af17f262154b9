// The benchmarks' entry: runs every registered benchmark and prints one row per figure,
// "name: value unit", so that runs can be compared line by line.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace {

// Rows come from each benchmark's counters: a counter named "x_us_y us" prints as "x_us_y: v us".
class RowReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::printf("%s: error (%s)\n", run.benchmark_name().c_str(), run.error_message.c_str());
                continue;
            }
            for (const auto& [name, counter] : run.counters) {
                const size_t space = name.find(' ');
                const std::string row = name.substr(0, space);
                const std::string unit = space == std::string::npos ? "" : name.substr(space + 1);
                std::printf("%s: %.2f %s\n", row.c_str(), static_cast<double>(counter.value), unit.c_str());
            }
        }
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The game's own information lines would bury the rows.
    Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
    RowReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
