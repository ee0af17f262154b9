#pragma once
// Shown<T>: a field of a UI component that the frame shows (a text, a colour, a fill).
// It reads as the value it holds, and assigning it a different value marks the frame to be drawn
// again (VisualChanges), so code that writes the field straight away (label->fontSize = 40) is
// seen as surely as a setter. Compare, add and print it as the value; for a member of the value,
// use Value() or ->.
#include <iosfwd>
#include <utility>

#include "engine/scene/VisualChanges.h"

namespace Engine {

template <typename T>
class Shown {
public:
    Shown() = default;
    explicit Shown(T initial) : value(std::move(initial)) {}
    Shown(const Shown&) = default;
    Shown& operator=(const Shown& other) { return *this = other.value; }
    Shown& operator=(const T& next) {
        VisualChanges::Set(value, next);
        return *this;
    }

    const T& Value() const { return value; }
    operator const T&() const { return value; }
    const T* operator->() const { return &value; }

    template <typename U>
    friend auto operator+(const Shown& a, const U& b) {
        return a.value + b;
    }
    friend bool operator==(const Shown& a, const Shown& b) { return a.value == b.value; }
    friend bool operator==(const Shown& a, const T& b) { return a.value == b; }
    friend std::ostream& operator<<(std::ostream& out, const Shown& shown)
        requires requires(std::ostream& o, const T& v) { o << v; }
    {
        return out << shown.value;
    }

private:
    T value{};
};

}  // namespace Engine
