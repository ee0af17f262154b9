#pragma once
// EnumInfo: the member names of an enumeration, in declaration order. The data loader reads
// enumerations by name through it, and the game's helpers draw random members from it.
// Specialise it next to each enumeration:
//   template <> struct EnumInfo<Enum_CarColor> {
//       static constexpr EnumMember<Enum_CarColor> members[] = {{"Red", Enum_CarColor::Red}, ...};
//   };
#include <optional>
#include <string_view>

namespace Engine {

template <typename T>
struct EnumMember {
    std::string_view name;
    T value;
};

template <typename T>
struct EnumInfo;

template <typename T>
constexpr auto& EnumMembers() { return EnumInfo<T>::members; }

template <typename T>
std::optional<T> EnumFromName(std::string_view name) {
    for (const auto& member : EnumInfo<T>::members)
        if (member.name == name) return member.value;
    return std::nullopt;
}

template <typename T>
std::string_view EnumName(T value) {
    for (const auto& member : EnumInfo<T>::members)
        if (member.value == value) return member.name;
    return {};
}

}  // namespace Engine
