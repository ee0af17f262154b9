#pragma once
// Clip: an authored animation (data/Clips/<name>.json): curves of keyframes that drive
// properties of an object and the objects below it, and named events at points in time.
//   {
//     "length": 0.5, "wrap": "Once",
//     "curves": [
//       {"path": "Body/Roof", "property": "localPosition.y", "interpolation": "Smooth",
//        "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 0.4}, {"time": 0.5, "value": 0}]},
//       {"property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
//       {"path": "Body", "property": "morph[2]", "keys": [...]}
//     ],
//     "events": [{"time": 0.5, "name": "EndCrash", "argument": 2}]
//   }
// path: the child object below the animated one, by names ("" or left out: the object itself).
// property: localPosition, localPosition.x|y|z, localEulerAngles (degrees), localScale,
//   localScale.x|y|z, color and colorAlpha (of the target's first Tintable), morph[<index>]
//   (a weight of the target's first Morphable).
// interpolation (per curve, or per key for the stretch after it): Linear (default), Smooth
//   (eases out of and into each key) or Step (holds each key's value).
// wrap: Once (stops at the end), Loop, or ClampForever (holds the end and keeps playing).
// events: raised when playback passes their time, each once per pass; the argument (true or
//   false, an integer, a number or a text) is optional.
// Every field is checked when the clip is read; an error names the file and the field.
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataReader.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"

namespace Engine {

class Object;

enum class ClipWrap { Once, Loop, ClampForever };
enum class KeyInterpolation { Linear, Smooth, Step };
enum class ClipProperty {
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerAngles,
    LocalScale,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    Color,
    ColorAlpha,
    MorphWeight,
};

template <>
struct EnumInfo<ClipWrap> {
    static constexpr EnumMember<ClipWrap> members[] = {
        {"Once", ClipWrap::Once}, {"Loop", ClipWrap::Loop}, {"ClampForever", ClipWrap::ClampForever}};
};

template <>
struct EnumInfo<KeyInterpolation> {
    static constexpr EnumMember<KeyInterpolation> members[] = {
        {"Linear", KeyInterpolation::Linear}, {"Smooth", KeyInterpolation::Smooth}, {"Step", KeyInterpolation::Step}};
};

struct ClipKey {
    float time = 0.0f;
    Vec4 value{0.0f};  // the first Width() components count
    KeyInterpolation interpolation = KeyInterpolation::Linear;  // towards the next key
};

struct ClipCurve {
    std::string path;
    std::vector<std::string> pathSteps;
    ClipProperty property = ClipProperty::LocalPosition;
    int morphIndex = 0;
    std::vector<ClipKey> keys;  // at least one, by rising time

    int Width() const;
    Vec4 Evaluate(float time) const;
    // The object the curve drives below `root`, or null.
    Object* FindTarget(Object& root) const;
};

struct ClipEvent {
    float time = 0.0f;
    std::string name;
    MethodArgument argument;
};

class Clip {
public:
    static constexpr float MIN_LENGTH = 0.001f;

    static Clip Read(const DataReader& reader);

    // The file it was read from, for messages.
    const std::string& Name() const { return name; }
    float Length() const { return length; }
    ClipWrap Wrap() const { return wrap; }
    const std::vector<ClipCurve>& Curves() const { return curves; }
    // By time; events at the same time keep their order in the file.
    const std::vector<ClipEvent>& Events() const { return events; }

    // Sets every property the clip drives, below `root`, to its value at `time` (clamped to
    // the clip). Curves whose target is missing are skipped.
    void Sample(Object& root, float time) const;
    // What the clip cannot reach below `root`, one line each ("no object at Body/Roof").
    std::vector<std::string> MissingTargets(Object& root) const;

private:
    std::string name;
    float length = 0.0f;
    ClipWrap wrap = ClipWrap::Once;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;
};

}  // namespace Engine
