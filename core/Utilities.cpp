/*
 * Converts dates to and from text and timestamps, shortens scores for display, and asks the UI
 * about the pointer. ToBinaryText and ConvertToDatetime are a pair: the first writes a date's
 * binary form as decimal text, and the second parses that text and decodes it. Both ways of
 * failing there surface as FormatError.
 */
#include "core/Utilities.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/app/App.h"
#include "engine/input/Pointer.h"
#include "engine/ui/UiSystem.h"

namespace Quillmoor::Scripts::Utilities {
namespace {

// Accepts an optional minus sign followed by digits only; a plus sign, a space or an empty text
// fails. `fail` always throws, so the code after each call can count on its condition.
int64_t ParseInt64(const std::string& text) {
    auto fail = [&](const char* why) {
        throw FormatError("ConvertToDatetime: \"" + text + "\" " + why);
    };
    const bool negative = !text.empty() && text[0] == '-';
    const size_t start = negative ? 1 : 0;
    if (start == text.size()) fail("is not a decimal 64-bit integer");
    // The negative side reaches one further than the positive one, so the limit depends on the
    // sign.
    const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') fail("is not a decimal 64-bit integer");
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so that the magnitude never passes the limit. For a positive
        // number at 922337203685477580, a next digit of 7 still fits and 8 is refused.
        if (magnitude > (limit - digit) / 10) fail("is outside the 64-bit integer range");
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<int64_t>(magnitude);
    // A magnitude of 2^63 has no positive int64_t counterpart to negate, so the minimum is
    // returned directly.
    return magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
}

// The float quotient with two decimals, rounded half away from zero on its exact value. The
// product with 100 is exact in double (24 + 7 bits), so llround rounds the true value.
std::string TwoDecimals(float quotient, const char* suffix) {
    // 1005 / 1000 as a float lies just below 1.005, so it gives 100 hundredths and the text "1.00
    // K".
    const long long hundredths = std::llround(static_cast<double>(quotient) * 100.0);
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld%s", hundredths / 100, hundredths % 100, suffix);
    return text;
}

}  // namespace

double Utilities::ConvertToTimestamp(const Engine::DateTime& value) {
    const Engine::DateTime epoch = Engine::DateTime(1970, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc).ToLocalTime();
    return static_cast<double>(value.Ticks() - epoch.Ticks()) / static_cast<double>(Engine::DateTime::TICKS_PER_SECOND);
}

Engine::DateTime Utilities::ConvertToDatetime(const std::string& text) {
    const int64_t data = ParseInt64(text);
    try {
        return Engine::DateTime::FromBinary(data);
    } catch (const Engine::DateTimeError& error) {
        throw FormatError("ConvertToDatetime: \"" + text + "\" does not decode to a date: " + error.what());
    }
}

std::string Utilities::ToBinaryText(const Engine::DateTime& value) { return std::to_string(value.ToBinary()); }

bool Utilities::IsPointerOverUIObject() {
    auto& app = Engine::App::Current();
    return app.GetUi().IsPointerOverUi(app.GetPointer().Position());
}

std::string Utilities::FormatScore(int32_t score) {
    const float value = static_cast<float>(score);
    // Negative scores also leave here and are printed in full, so TwoDecimals gets only positive
    // values.
    if (score <= 999) return std::to_string(score);
    if (score <= 999'999) return TwoDecimals(value / 1'000.0f, " K");
    if (score <= 999'999'999) return TwoDecimals(value / 1'000'000.0f, " M");
    return TwoDecimals(value / 1'000'000'000.0f, " B");
}

}  // namespace Quillmoor::Scripts::Utilities
