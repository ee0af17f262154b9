// The text of a binary date-time, as a city slot stores its last claim: read through the slot
// (IUpgradeable::LastClaimTime), its reward computed as the city shows it, on a pinned clock in
// a zone with summer time. A date that reads must also write back to text that reads as itself.
#include <cstdio>
#include <cstdlib>

#include "core/Utilities.h"
#include "engine/time/WallClock.h"
#include "fuzz/FuzzTarget.h"
#include "upgrade/BuildSlot.h"

namespace {

using Quillmoor::Core::Upgrade::BuildSlot;
using Quillmoor::Scripts::Utilities::FormatError;
using Quillmoor::Scripts::Utilities::Utilities;

// 2024-10-27 01:30 UTC: the hour the zone below repeats.
constexpr int64_t NOW_UTC = (Engine::DateTime::UNIX_EPOCH_TICKS / Engine::DateTime::TICKS_PER_SECOND + 1'729'992'600) *
                            Engine::DateTime::TICKS_PER_SECOND;
constexpr const char* ZONE = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr int INCOME = 125;

void Require(bool holds, const char* what, std::string_view input) {
    if (holds) return;
    std::fprintf(stderr, "datetime_text: %s (input \"%.*s\")\n", what, static_cast<int>(input.size()), input.data());
    std::abort();
}

void DateTimeText(std::string_view input) {
    Engine::WallClock::SetOverride(NOW_UTC);
    Engine::WallClock::SetTimeZone(ZONE);
    auto app = Fuzz::MakeGameApp();
    BuildSlot slot;
    slot.id = 7;
    slot.SetLastClaimTimestamp(std::string(input));
    const Engine::DateTime claim = slot.LastClaimTime();
    BuildSlot::RewardFor(Engine::DateTime::Now().Ticks() - claim.Ticks(), INCOME);
    claim.ToString();

    try {
        const Engine::DateTime read = Utilities::ConvertToDatetime(std::string(input));
        const std::string written = Utilities::ToBinaryText(read);
        Require(Utilities::ConvertToDatetime(written) == read, "the date written back reads as another", input);
        read.ToUniversalTime();
        read.ToLocalTime();
    } catch (const FormatError&) {
    } catch (const Engine::DateTimeError&) {
        // A local reading whose instant lies outside the calendar: the documented range error.
    }
    Engine::WallClock::ClearOverride();
    Engine::WallClock::SetTimeZone("");
}

}  // namespace

SG_FUZZ_TARGET(datetime_text, DateTimeText);
