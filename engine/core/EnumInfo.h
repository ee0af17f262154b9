#pragma once
// EnumInfo: the member names of an enumeration, in declaration order. The data loader reads
// enumerations by name through it, and the game's helpers draw random members from it.
// Specialise it next to each enumeration:
//   template <> struct EnumInfo<Enum_CarColor> {
//       static constexpr EnumMember<Enum_CarColor> members[] = {{"Red", Enum_CarColor::Red}, ...};
//   };
// or, at global scope, declare the enumeration and its names from one list of members with
// their numbers, so that a member cannot be added without its name:
//   #define SG_CAR_COLORS(X) X(Red, 0) X(Blue, 1)
//   SG_NAMED_ENUM(Enum_CarColor, int32_t, SG_CAR_COLORS)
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

// SG_NAMED_ENUM's two readings of a member of the list.
#define SG_ENUM_MEMBER_VALUE(member, number) member = number,
#define SG_ENUM_MEMBER_ENTRY(member, number) {#member, Enum::member},
#define SG_NAMED_ENUM(Type, Underlying, MEMBERS)                                        \
    enum class Type : Underlying { MEMBERS(SG_ENUM_MEMBER_VALUE) };                     \
    template <>                                                                         \
    struct Engine::EnumInfo<Type> {                                                     \
        using Enum = Type;                                                              \
        static constexpr EnumMember<Type> members[] = {MEMBERS(SG_ENUM_MEMBER_ENTRY)};  \
    };
