#pragma once
// Enumeration parsing, the in-place shuffle, date-time conversions and the money display's short
// number format.
#include "engine/core/EnumInfo.h"
#include "engine/core/Random.h"
#include "engine/time/DateTime.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillmoor::Scripts::Utilities {

// Text that is not a binary date-time.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Utilities {
    // The member named by the text, ignoring letter case; the member with value 0 when none is.
    template <typename TEnum>
    static TEnum ParseEnum(std::string_view text) {
        for (const auto& member : Engine::EnumMembers<TEnum>())
            if (EqualsIgnoringCase(member.name, text)) return member.value;
        return TEnum{};
    }

    // Whether the pointer is over any UI element that takes hits (a swipe that starts there is
    // the UI's, not the board's or the city camera's).
    static bool IsPointerOverUIObject();

    // Front to back, one draw per position (the board fill depends on this order).
    template <typename T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int r = Engine::Random::Range(i, count);
            if (r != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(r)]);
        }
        return list;
    }

    // Seconds from the local reading of 1970-01-01 00:00:00 UTC to the reading of the value, both
    // taken as they read (the value is not converted, whatever its kind).
    static double ConvertToTimestamp(const Engine::DateTime& value);

    // Reads the decimal text of a binary date-time (DateTime::ToBinary). Throws FormatError when
    // the text is not a signed decimal 64-bit integer or does not decode to a date in range.
    static Engine::DateTime ConvertToDatetime(const std::string& text);
    static std::string ToBinaryText(const Engine::DateTime& value);

    // Up to 999 in full; then thousands, millions, billions with two decimals and " K", " M", " B".
    static std::string FormatScore(int32_t score);

private:
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};

}  // namespace Quillmoor::Scripts::Utilities
