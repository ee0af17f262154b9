#pragma once
// EconomyReport: a simulated city as a table, a row per play (what it paid, what stood bought,
// what was bought after it), and as a picture of its two curves over the plays: the coins earned
// so far (gold) and the cost of the city bought so far (blue), with a tick every ten plays and a
// grey line where the campaign's list starts again.
#include <string>

#include "engine/render/Bitmap.h"
#include "tools/citysim/CityEconomy.h"

namespace CitySim {

std::string FormatEconomy(const EconomyRun& run);

// The coins at the top of the picture's y axis (a quarter of it a grid line).
double ChartTop(const EconomyRun& run);

// `listLength`: the levels in the campaign's list, where the plays wrap.
Engine::Bitmap DrawEconomy(const EconomyRun& run, size_t listLength);

}  // namespace CitySim
