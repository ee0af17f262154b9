/*
 * Reads animation clips from data and applies them to a tree of objects. Clip::Read builds checked
 * curves and time-sorted events; Sample then evaluates each curve and writes the result to the
 * object its path leads to. Evaluate relies on what reading enforces: at least one key per curve
 * and strictly rising key times. Values travel as a Vec4 whatever the property, with a single
 * number held in x. Targets are looked up anew on every sample, so one that is missing is skipped
 * there, while MissingTargets puts it into words.
 */
#include "engine/anim/Clip.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Morphable.h"
#include "engine/scene/Object.h"
#include "engine/scene/Tintable.h"

namespace Engine {
namespace {

struct PropertyName {
    std::string_view name;
    ClipProperty property;
};

constexpr PropertyName PROPERTY_NAMES[] = {
    {"localPosition", ClipProperty::LocalPosition},     {"localPosition.x", ClipProperty::LocalPositionX},
    {"localPosition.y", ClipProperty::LocalPositionY},  {"localPosition.z", ClipProperty::LocalPositionZ},
    {"localEulerAngles", ClipProperty::LocalEulerAngles}, {"localScale", ClipProperty::LocalScale},
    {"localScale.x", ClipProperty::LocalScaleX},        {"localScale.y", ClipProperty::LocalScaleY},
    {"localScale.z", ClipProperty::LocalScaleZ},        {"color", ClipProperty::Color},
    {"colorAlpha", ClipProperty::ColorAlpha},
};

// Tries the fixed names first, then the form morph[n], which is not in the table because it
// carries an index. "morph[12]" gives index 12; "morph[]" and "morph[-1]" fail.
void ReadProperty(const DataReader& field, ClipCurve& curve) {
    const std::string text = field.As<std::string>();
    for (const auto& entry : PROPERTY_NAMES)
        if (entry.name == text) {
            curve.property = entry.property;
            return;
        }
    const std::string_view prefix = "morph[";
    if (text.size() > prefix.size() + 1 && text.compare(0, prefix.size(), prefix) == 0 && text.back() == ']') {
        const std::string digits = text.substr(prefix.size(), text.size() - prefix.size() - 1);
        // Four digits at most keep the index at 9999 or below, so std::stoi cannot go out of
        // range.
        const bool allDigits = !digits.empty() && digits.size() <= 4 &&
                               std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (allDigits) {
            curve.property = ClipProperty::MorphWeight;
            curve.morphIndex = std::stoi(digits);
            return;
        }
    }
    std::string known;
    for (const auto& entry : PROPERTY_NAMES) known += std::string(entry.name) + ", ";
    field.Fail("unknown property \"" + text + "\" (expected one of: " + known + "morph[<index>])");
}

// Splits the path at its slashes: "a/b" gives the steps a and b. An empty path gives no steps and
// so means the root object itself. "/a", "a//b" and "a/" each contain an empty step and are
// refused.
std::vector<std::string> ReadPath(const DataReader& field) {
    const std::string path = field.As<std::string>();
    std::vector<std::string> steps;
    if (path.empty()) return steps;
    size_t begin = 0;
    while (true) {
        const size_t slash = path.find('/', begin);
        const std::string step = path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
        if (step.empty()) field.Fail("the path \"" + path + "\" has an empty step");
        steps.push_back(step);
        if (slash == std::string::npos) break;
        begin = slash + 1;
    }
    return steps;
}

// The width comes from ClipCurve::Width, so the curve's property must be read before its keys.
// Unused components are zero: a single 0.5 becomes (0.5, 0, 0, 0).
Vec4 ReadValue(const DataReader& field, int width) {
    switch (width) {
        case 1: return Vec4(field.As<float>(), 0, 0, 0);
        case 3: return Vec4(field.As<Vec3>(), 0);
        default: return field.As<Vec4>();
    }
}

MethodArgument ReadArgument(const DataReader& field) {
    const Json& node = field.Node();
    if (node.is_boolean()) return field.As<bool>();
    // Integers are tested before numbers in general, because is_number is true for them too: 3 is
    // passed as an int, 3.0 as a float.
    if (node.is_number_integer() || node.is_number_unsigned()) return field.As<int>();
    if (node.is_number()) return field.As<float>();
    if (node.is_string()) return field.As<std::string>();
    field.Fail("expected true or false, a number or a text, got " + DataReader::Describe(node));
}

std::string Seconds(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Reads a time and checks it lies inside the clip.
float ReadTime(const DataReader& owner, float length) {
    const DataReader field = owner.Field("time");
    const float time = field.As<float>();
    // Both ends are allowed, so a key or an event may sit exactly at 0 or at the clip's length.
    if (time < 0.0f || time > length)
        field.Fail("the time " + Seconds(time) + " is outside the clip (0 to " + Seconds(length) + ")");
    return time;
}

ClipCurve ReadCurve(const DataReader& r, float length) {
    r.OnlyFields({"path", "property", "interpolation", "keys"});
    ClipCurve curve;
    if (r.Has("path")) {
        curve.path = r.Get<std::string>("path");
        curve.pathSteps = ReadPath(r.Field("path"));
    }
    ReadProperty(r.Field("property"), curve);
    // The curve's setting is only the default for its keys; a key's own "interpolation" replaces
    // it.
    const auto interpolation = r.Get<KeyInterpolation>("interpolation", KeyInterpolation::Linear);
    const DataReader keys = r.Field("keys");
    keys.ExpectArray();
    if (keys.Size() == 0) keys.Fail("a curve needs at least one key");
    for (size_t i = 0; i < keys.Size(); ++i) {
        const DataReader key = keys.Element(i);
        key.OnlyFields({"time", "value", "interpolation"});
        ClipKey out;
        out.time = ReadTime(key, length);
        // Equal times are refused as well as falling ones, because Evaluate divides by the
        // distance between neighbouring keys.
        if (!curve.keys.empty() && out.time <= curve.keys.back().time)
            key.Field("time").Fail("must come after the previous key's time (" + Seconds(curve.keys.back().time) + ")");
        out.value = ReadValue(key.Field("value"), curve.Width());
        out.interpolation = key.Get<KeyInterpolation>("interpolation", interpolation);
        curve.keys.push_back(out);
    }
    return curve;
}

// Only the exact same property counts as a clash. localPosition and localPosition.y on one object
// pass as two curves, and Sample applies them in file order, the later over the earlier.
bool SameTarget(const ClipCurve& a, const ClipCurve& b) {
    return a.pathSteps == b.pathSteps && a.property == b.property && a.morphIndex == b.morphIndex;
}

}  // namespace

int ClipCurve::Width() const {
    switch (property) {
        case ClipProperty::LocalPosition:
        case ClipProperty::LocalEulerAngles:
        case ClipProperty::LocalScale: return 3;
        case ClipProperty::Color: return 4;
        default: return 1;
    }
}

Vec4 ClipCurve::Evaluate(float time) const {
    // Outside its keys a curve holds the nearest end value. This also settles a curve with a
    // single key, whatever the time.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than the time. The two returns above ensure that it is neither the
    // first key nor the end of the list, so both neighbours exist.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const ClipKey& key) { return t < key.time; });
    const ClipKey& a = *(next - 1);
    const ClipKey& b = *next;
    // With keys at 1 s (value 0) and 3 s (value 10), time 1.5 gives u = 0.25. Linear yields 2.5;
    // Smooth turns u into 0.15625 and yields 1.5625.
    float u = (time - a.time) / (b.time - a.time);
    // The earlier key decides how the stretch up to the next one runs; the last key's setting is
    // therefore not used.
    switch (a.interpolation) {
        case KeyInterpolation::Step: return a.value;
        case KeyInterpolation::Smooth: u = u * u * (3.0f - 2.0f * u); break;
        case KeyInterpolation::Linear: break;
    }
    return a.value + (b.value - a.value) * u;
}

// Goes down one child per step, starting at the root, and gives null as soon as a step has no
// match.
Object* ClipCurve::FindTarget(Object& root) const {
    Object* at = &root;
    for (const std::string& step : pathSteps) {
        Transform* child = at->GetTransform().Find(step);
        if (!child) return nullptr;
        at = &child->GetObject();
    }
    return at;
}

Clip Clip::Read(const DataReader& r) {
    r.OnlyFields({"length", "wrap", "curves", "events"});
    Clip clip;
    clip.name = r.File();
    const DataReader lengthField = r.Field("length");
    clip.length = lengthField.As<float>();
    // A floor on the length keeps the passes of a looping clip within one frame countable.
    if (clip.length < MIN_LENGTH) lengthField.Fail("the length must be at least " + Seconds(MIN_LENGTH) + " s");
    clip.wrap = r.Get<ClipWrap>("wrap", ClipWrap::Once);
    r.ForEach(
        "curves",
        [&](const DataReader& curve) {
            clip.curves.push_back(ReadCurve(curve, clip.length));
            // The new curve is already in the list, so the loop stops one short of the end to
            // avoid comparing it with itself.
            for (size_t i = 0; i + 1 < clip.curves.size(); ++i)
                if (SameTarget(clip.curves[i], clip.curves.back()))
                    curve.Fail("drives the same property as curves[" + std::to_string(i) + "]");
        },
        true);
    r.ForEach(
        "events",
        [&](const DataReader& event) {
            event.OnlyFields({"time", "name", "argument"});
            ClipEvent out;
            out.time = ReadTime(event, clip.length);
            out.name = event.Get<std::string>("name");
            if (out.name.empty()) event.Field("name").Fail("an event needs a name");
            if (event.Has("argument")) out.argument = ReadArgument(event.Field("argument"));
            clip.events.push_back(std::move(out));
        },
        true);
    // The stable sort keeps events with equal times in the order of the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return clip;
}

void Clip::Sample(Object& root, float time) const {
    time = std::clamp(time, 0.0f, length);
    for (const ClipCurve& curve : curves) {
        Object* target = curve.FindTarget(root);
        if (!target) continue;
        const Vec4 value = curve.Evaluate(time);
        Transform& transform = target->GetTransform();
        switch (curve.property) {
            case ClipProperty::LocalPosition: transform.SetLocalPosition(Vec3(value)); break;
            case ClipProperty::LocalPositionX:
            case ClipProperty::LocalPositionY:
            case ClipProperty::LocalPositionZ: {
                Vec3 position = transform.LocalPosition();
                // The enumerators for x, y and z must stay consecutive and in this order: their
                // distance from LocalPositionX is the component index, so LocalPositionY gives 1.
                // The other two components are written back as they were read.
                position[static_cast<int>(curve.property) - static_cast<int>(ClipProperty::LocalPositionX)] = value.x;
                transform.SetLocalPosition(position);
                break;
            }
            case ClipProperty::LocalEulerAngles: transform.SetLocalEulerAngles(Vec3(value)); break;
            case ClipProperty::LocalScale: transform.SetLocalScale(Vec3(value)); break;
            case ClipProperty::LocalScaleX:
            case ClipProperty::LocalScaleY:
            case ClipProperty::LocalScaleZ: {
                Vec3 scale = transform.LocalScale();
                // Relies on the order of the scale enumerators in the same way.
                scale[static_cast<int>(curve.property) - static_cast<int>(ClipProperty::LocalScaleX)] = value.x;
                transform.SetLocalScale(scale);
                break;
            }
            case ClipProperty::Color:
            case ClipProperty::ColorAlpha:
                if (Tintable* tint = target->GetComponent<Tintable>()) {
                    if (curve.property == ClipProperty::Color) {
                        tint->SetColor(value);
                    } else {
                        // Reads the present colour first, so that only alpha changes and a tint
                        // set elsewhere, or by an earlier curve, survives.
                        Vec4 color = tint->GetColor();
                        color.a = value.x;
                        tint->SetColor(color);
                    }
                }
                break;
            case ClipProperty::MorphWeight:
                if (Morphable* shape = target->GetComponent<Morphable>()) shape->SetMorphWeight(curve.morphIndex, value.x);
                break;
        }
    }
}

// Repeats the lookups of Sample without changing anything and adds at most one message per curve.
// Animator logs the result the first time it enters a state, as Sample itself skips such curves
// silently.
std::vector<std::string> Clip::MissingTargets(Object& root) const {
    std::vector<std::string> missing;
    for (const ClipCurve& curve : curves) {
        const std::string_view where = curve.path.empty() ? std::string_view("the object itself") : curve.path;
        Object* target = curve.FindTarget(root);
        if (!target) missing.push_back("no object at " + std::string(where));
        else if ((curve.property == ClipProperty::Color || curve.property == ClipProperty::ColorAlpha) &&
                 !target->GetComponent<Tintable>())
            missing.push_back("nothing to tint at " + std::string(where));
        else if (curve.property == ClipProperty::MorphWeight && !target->GetComponent<Morphable>())
            missing.push_back("no morph targets at " + std::string(where));
    }
    return missing;
}

}  // namespace Engine
