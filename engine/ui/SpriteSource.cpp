/*
 * Turns a JSON description of vector shapes into pixels. SpriteSource::Read validates the data and
 * builds SpriteShape values, with stars already expanded to outline points, so Distance and Bounds
 * can count on positive sizes and filled outlines. Rasterise then takes each shape's box, samples
 * the signed distance at the pixel centres near it and blends the coverage into a premultiplied
 * buffer in list order. At the end that buffer becomes straight alpha, transparent texels near the
 * painted ones borrow colour, and the result is written to the target as bytes.
 */
#include "engine/ui/SpriteSource.h"

// Sections: colours, shape distances, reading, rasterising.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/render/Bitmap.h"

namespace Engine {
namespace {

constexpr float PI = 3.14159265358979f;

// With y down, a positive angle turns clockwise on screen: (1, 0) by 90 degrees gives (0, 1),
// which lies below. Distance passes the negated rotation to bring a point into the shape's own
// axes.
Vec2 Rotate(Vec2 p, float degrees) {
    const float a = degrees * PI / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Projects p onto the line through a and b and clamps the position to the segment, so a point past
// an end measures to that endpoint; this is what rounds the ends of lines. For a = (0, 0), b =
// (10, 0), p = (13, 4), t is 1.3, clamped to 1, and the distance is 5. When both ends coincide, t
// stays 0 instead of dividing by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Vec4 ReadColor(const DataReader& r) {
    if (!r.Node().is_string()) {
        const Vec4 c = r.As<Vec4>();
        for (int i = 0; i < 4; ++i)
            if (c[i] < 0.0f || c[i] > 1.0f) r.Fail("colour parts must be from 0 to 1");
        return c;
    }
    const std::string text = r.As<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        r.Fail("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
    // Alpha starts at 1, so the form without alpha digits is opaque.
    Vec4 c{1.0f};
    // Each step reads one pair of digits after the '#': i = 0, 2, 4 and, in the nine-character
    // form, 6. In "#FF8000", i = 2 reads '8' and '0', giving 128 / 255, about 0.502, for green.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) r.Fail("\"" + text + "\" is not a hexadecimal colour");
        c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return c;
}

float SpriteShape::Distance(Vec2 p) const {
    float d = 0;
    switch (kind) {
        case Kind::Circle: d = glm::length(p - center) - radius; break;
        case Kind::Ellipse: {
            // Approximates the distance by dividing the ellipse equation by its gradient; k0 is 1
            // exactly on the edge. With radii (10, 5) and q = (12, 0), k0 is 1.2 and k1 is 0.12,
            // so d is 2. At the centre k1 is 0, and the negated shorter radius stands in for the
            // division.
            const Vec2 q = Rotate(p - center, -rotation);
            const float k0 = glm::length(q / size);
            const float k1 = glm::length(q / (size * size));
            d = k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(size.x, size.y);
            break;
        }
        case Kind::Rect: {
            // Taking the absolute value folds all four corners into one, and q is then measured
            // from the corner of an inner box that is smaller by radius on each side. The first
            // term below is the distance outside that box, the second the depth inside it, and
            // subtracting radius rounds the corners. For size (20, 10), radius 2 and a point 13
            // right of the centre, q is (5, -3) and d is 3.
            const Vec2 q = glm::abs(Rotate(p - center, -rotation)) - size * 0.5f + Vec2(radius);
            d = glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            break;
        }
        case Kind::Polygon:
        case Kind::Star: {
            float best = 1e30f;
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge from last to first is
            // measured too.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Vec2 a = points[j], b = points[i];
                best = std::min(best, SegmentDistance(p, a, b));
                // Even-odd test: a ray from p towards +x flips inside at each edge it crosses. The
                // first comparison holds only for an edge whose ends lie on different sides of
                // p.y, so a horizontal edge never reaches the division by a.y - b.y.
                if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
            }
            // round moves the whole edge outward, so it softens the corners and also enlarges the
            // shape; Bounds adds the same amount.
            d = (inside ? -best : best) - round;
            break;
        }
        case Kind::Ring: {
            const Vec2 q = p - center;
            if (arc) {
                float angle = std::atan2(q.y, q.x) * 180.0f / PI;
                // An arc whose end is less than its start wraps through 0: from 300 to 60 spans
                // 120 degrees. t is the point's angle past the start, brought into one turn, so a
                // point at -30 gives -330, then 30, and counts as within the arc.
                float span = to - from;
                if (span < 0) span += 360.0f;
                float t = std::fmod(angle - from, 360.0f);
                if (t < 0) t += 360.0f;
                if (t > span) {
                    const auto end = [&](float deg) {
                        const float a = deg * PI / 180.0f;
                        return center + Vec2(std::cos(a), std::sin(a)) * radius;
                    };
                    // Beyond the arc the nearest part is one of its two ends, each a round cap of
                    // half the width.
                    d = std::min(glm::length(p - end(from)), glm::length(p - end(to))) - width * 0.5f;
                    break;
                }
            }
            // radius runs along the middle of the band: radius 10 and width 4 cover the distances
            // from 8 to 12.
            d = std::fabs(glm::length(q) - radius) - width * 0.5f;
            break;
        }
        case Kind::Line: d = SegmentDistance(p, lineFrom, lineTo) - width * 0.5f; break;
    }
    // Moves the edge outward for every kind alike: a circle of radius 10 with grow 2 ends at 12.
    return d - grow;
}

// A rotated ellipse or rect gets a box large enough for any angle, not the tightest one, and an
// arc gets the box of its full ring. Rasterise also stretches the gradient over this box's height,
// so changing a bound changes colours as well as the area visited.
void SpriteShape::Bounds(Vec2& min, Vec2& max) const {
    Vec2 half{0.0f};
    Vec2 mid = center;
    switch (kind) {
        case Kind::Circle: half = Vec2(radius); break;
        case Kind::Ellipse: half = rotation == 0 ? size : Vec2(std::max(size.x, size.y)); break;
        case Kind::Rect: half = rotation == 0 ? size * 0.5f : Vec2(glm::length(size) * 0.5f); break;
        case Kind::Ring: half = Vec2(radius + width * 0.5f); break;
        case Kind::Line:
            min = glm::min(lineFrom, lineTo) - Vec2(width * 0.5f + grow);
            max = glm::max(lineFrom, lineTo) + Vec2(width * 0.5f + grow);
            return;
        case Kind::Polygon:
        case Kind::Star:
            // front() needs a filled outline; ReadShape gives a polygon at least 3 points and a
            // star at least 6.
            min = max = points.front();
            for (const Vec2& point : points) {
                min = glm::min(min, point);
                max = glm::max(max, point);
            }
            min -= Vec2(round + grow);
            max += Vec2(round + grow);
            return;
    }
    min = mid - half - Vec2(grow);
    max = mid + half + Vec2(grow);
}

namespace {

void Require(const DataReader& r, bool ok, const std::string& problem) {
    if (!ok) r.Fail(problem);
}

// Each branch fills the members that Distance and Bounds use for its kind and adds its own keys to
// fields, which OnlyFields checks after the chain. A new key must be added to that list as well as
// read.
SpriteShape ReadShape(const DataReader& r) {
    r.ExpectObject();
    SpriteShape shape;
    const std::string kind = r.Get<std::string>("type");
    std::vector<std::string> fields = {"type", "color", "gradient", "outline", "grow"};
    auto positive = [&](const char* field) {
        const float value = r.Get<float>(field);
        Require(r.Field(field), value > 0, "must be greater than 0");
        return value;
    };
    if (kind == "circle") {
        shape.kind = SpriteShape::Kind::Circle;
        shape.center = r.Get<Vec2>("center");
        shape.radius = positive("radius");
        fields.insert(fields.end(), {"center", "radius"});
    } else if (kind == "ellipse") {
        shape.kind = SpriteShape::Kind::Ellipse;
        shape.center = r.Get<Vec2>("center");
        shape.size = r.Get<Vec2>("radii");
        Require(r.Field("radii"), shape.size.x > 0 && shape.size.y > 0, "both radii must be greater than 0");
        shape.rotation = r.Get<float>("rotation", 0.0f);
        fields.insert(fields.end(), {"center", "radii", "rotation"});
    } else if (kind == "rect") {
        shape.kind = SpriteShape::Kind::Rect;
        shape.center = r.Get<Vec2>("center");
        shape.size = r.Get<Vec2>("size");
        Require(r.Field("size"), shape.size.x > 0 && shape.size.y > 0, "width and height must be greater than 0");
        shape.radius = r.Get<float>("radius", 0.0f);
        // The small tolerance lets a radius of half the shorter side pass despite float rounding.
        Require(r, shape.radius >= 0 && shape.radius * 2 <= std::min(shape.size.x, shape.size.y) + 0.001f,
                "radius must be from 0 to half the shorter side");
        shape.rotation = r.Get<float>("rotation", 0.0f);
        fields.insert(fields.end(), {"center", "size", "radius", "rotation"});
    } else if (kind == "polygon") {
        shape.kind = SpriteShape::Kind::Polygon;
        shape.points = r.Get<std::vector<Vec2>>("points");
        Require(r.Field("points"), shape.points.size() >= 3, "a polygon needs at least 3 points");
        shape.round = r.Get<float>("round", 0.0f);
        fields.insert(fields.end(), {"points", "round"});
    } else if (kind == "star") {
        shape.kind = SpriteShape::Kind::Star;
        shape.center = r.Get<Vec2>("center");
        const int tips = r.Get<int>("points");
        Require(r.Field("points"), tips >= 3 && tips <= 64, "a star has from 3 to 64 points");
        const float outer = positive("outer");
        const float inner = positive("inner");
        Require(r.Field("inner"), inner < outer, "must be less than outer");
        shape.rotation = r.Get<float>("rotation", 0.0f);
        shape.round = r.Get<float>("round", 0.0f);
        // Corners alternate between the outer and inner radius, 180 / tips degrees apart: 5 tips
        // make 10 corners, 36 degrees apart. The rotation is applied here, so Distance handles the
        // star as a plain polygon and does not read shape.rotation for it.
        for (int i = 0; i < tips * 2; ++i) {
            // The first tip points straight up.
            const float angle = (-90.0f + shape.rotation + 180.0f * static_cast<float>(i) / static_cast<float>(tips)) * PI / 180.0f;
            const float radius = i % 2 == 0 ? outer : inner;
            shape.points.push_back(shape.center + Vec2(std::cos(angle), std::sin(angle)) * radius);
        }
        fields.insert(fields.end(), {"center", "points", "outer", "inner", "rotation", "round"});
    } else if (kind == "ring") {
        shape.kind = SpriteShape::Kind::Ring;
        shape.center = r.Get<Vec2>("center");
        shape.radius = positive("radius");
        shape.width = positive("width");
        // Either key alone makes an arc, and the other takes its default: only "to": 90 gives the
        // quarter from the right (0) clockwise to the bottom (90).
        shape.arc = r.Has("from") || r.Has("to");
        shape.from = r.Get<float>("from", 0.0f);
        shape.to = r.Get<float>("to", 360.0f);
        fields.insert(fields.end(), {"center", "radius", "width", "from", "to"});
    } else if (kind == "line") {
        shape.kind = SpriteShape::Kind::Line;
        shape.lineFrom = r.Get<Vec2>("from");
        shape.lineTo = r.Get<Vec2>("to");
        shape.width = positive("width");
        fields.insert(fields.end(), {"from", "to", "width"});
    } else {
        r.Field("type").Fail("unknown shape \"" + kind +
                             "\" (expected circle, ellipse, rect, polygon, star, ring or line)");
    }
    r.OnlyFields(fields);
    shape.color = ReadColor(r.Field("color"));
    if (r.Has("gradient")) shape.gradient = ReadColor(r.Field("gradient"));
    shape.grow = r.Get<float>("grow", 0.0f);
    if (r.Has("outline")) {
        const DataReader outline = r.Field("outline");
        outline.OnlyFields({"width", "color"});
        shape.outlineWidth = outline.Get<float>("width");
        Require(outline.Field("width"), shape.outlineWidth > 0, "must be greater than 0");
        shape.outlineColor = ReadColor(outline.Field("color"));
    }
    return shape;
}

}  // namespace

SpriteSource SpriteSource::Read(const DataReader& r) {
    r.ExpectObject();
    r.OnlyFields({"size", "border", "shapes"});
    SpriteSource source;
    source.size = r.Get<Vec2i>("size");
    Require(r.Field("size"), source.size.x >= 1 && source.size.y >= 1 && source.size.x <= 512 && source.size.y <= 512,
            "width and height must be from 1 to 512 pixels");
    if (r.Has("border")) {
        source.border = r.Get<Vec4>("border");
        const Vec4& b = source.border;
        // Left plus right must fit the width, and bottom plus top the height. Equality passes: on
        // a sprite 32 wide, borders of 16 and 16 leave a middle of no width.
        Require(r.Field("border"),
                b.x >= 0 && b.y >= 0 && b.z >= 0 && b.w >= 0 && b.x + b.z <= static_cast<float>(source.size.x) &&
                    b.y + b.w <= static_cast<float>(source.size.y),
                "borders must not be negative nor cross each other inside the size");
    }
    r.ForEach("shapes", [&](const DataReader& shape) { source.shapes.push_back(ReadShape(shape)); });
    Require(r.Field("shapes"), !source.shapes.empty(), "a sprite needs at least one shape");
    return source;
}

// Writes the whole padded rectangle, from (x - pad, y - pad) for size plus twice pad each way,
// transparent pixels included. The target must have room for it, and whatever was there is
// replaced.
void SpriteSource::Rasterise(Bitmap& target, int x, int y, int pad) const {
    const int w = size.x + pad * 2, h = size.y + pad * 2;
    // Colours are kept multiplied by their alpha while shapes are layered, so blending is one sum
    // and empty pixels contribute no colour.
    std::vector<Vec4> premultiplied(static_cast<size_t>(w) * static_cast<size_t>(h), Vec4(0.0f));
    auto paint = [&](int px, int py, const Vec4& color, float coverage) {
        const float a = color.a * coverage;
        if (a <= 0) return;
        Vec4& dst = premultiplied[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)];
        // Source over destination: white at half coverage over opaque red gives (0.5, 0.5, 0.5,
        // 0.5) + (1, 0, 0, 1) * 0.5 = (1, 0.5, 0.5, 1).
        dst = Vec4(Vec3(color) * a, a) + dst * (1.0f - a);
    };
    for (const SpriteShape& shape : shapes) {
        Vec2 min, max;
        shape.Bounds(min, max);
        // The box is widened by 2 pixels to take in the soft edge, which reaches half a pixel
        // beyond the shape. Adding pad turns sprite coordinates into buffer ones, and the clamps
        // cut off whatever passes the padded area; a shape may still paint into the padding
        // itself.
        const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 2 + pad);
        const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 2 + pad);
        const int x1 = std::min(w, static_cast<int>(std::ceil(max.x)) + 2 + pad);
        const int y1 = std::min(h, static_cast<int>(std::ceil(max.y)) + 2 + pad);
        // At least 1, so the gradient of a shape with no height does not divide by zero.
        const float spanY = std::max(max.y - min.y, 1.0f);
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) {
                // Pixel centres; one distance sample gives the coverage of the pixel's edge.
                const Vec2 p(static_cast<float>(px - pad) + 0.5f, static_cast<float>(py - pad) + 0.5f);
                const float d = shape.Distance(p);
                // Coverage falls in a straight line from 1 at half a pixel inside to 0 at half a
                // pixel outside: d = 0 gives 0.5 and d = -0.25 gives 0.75.
                const float outer = glm::clamp(0.5f - d, 0.0f, 1.0f);
                if (outer <= 0) continue;
                Vec4 fill = shape.color;
                if (shape.gradient) fill = glm::mix(shape.color, *shape.gradient, glm::clamp((p.y - min.y) / spanY, 0.0f, 1.0f));
                if (shape.outlineWidth > 0) {
                    // The outline colour first covers the full shape, then the fill goes over it
                    // with its edge moved in by outlineWidth. With a width of 2 the fill is at
                    // half coverage where d is -2. A translucent fill lets the outline colour show
                    // through.
                    paint(px, py, shape.outlineColor, outer);
                    paint(px, py, fill, glm::clamp(0.5f - (d + shape.outlineWidth), 0.0f, 1.0f));
                } else {
                    paint(px, py, fill, outer);
                }
            }
    }
    // Straight alpha for the atlas; fully transparent texels take a neighbour's colour.
    std::vector<Vec4> straight(premultiplied.size());
    for (size_t i = 0; i < premultiplied.size(); ++i) {
        const Vec4& c = premultiplied[i];
        // Undoes the multiplication by alpha; a pixel with no alpha has no colour to recover and
        // starts as zero.
        straight[i] = c.a > 0 ? Vec4(Vec3(c) / c.a, c.a) : Vec4(0.0f);
    }
    // Three rings out from the painted texels, each transparent texel takes the mean colour of
    // its coloured neighbours (a negative alpha marks "transparent, colour borrowed"). A ring's
    // texels all border the ring before, so each pass looks only there.
    auto forNeighbours = [&](size_t i, auto&& visit) {
        const int px = static_cast<int>(i % static_cast<size_t>(w)), py = static_cast<int>(i / static_cast<size_t>(w));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = px + dx, ny = py + dy;
                if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < w && ny < h)
                    visit(static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx));
            }
    };
    // The first ring is every painted texel, however faint, not only those at the edge.
    std::vector<size_t> ring;
    for (size_t i = 0; i < straight.size(); ++i)
        if (straight[i].a != 0) ring.push_back(i);
    // Keeps a texel that borders several ring texels from entering next more than once, since its
    // alpha stays 0 until the pass ends.
    std::vector<uint8_t> queued(straight.size(), 0);
    std::vector<size_t> next;
    std::vector<Vec3> borrowed;
    for (int pass = 0; pass < 3; ++pass) {
        next.clear();
        for (size_t i : ring)
            forNeighbours(i, [&](size_t n) {
                if (straight[n].a == 0 && !queued[n]) {
                    queued[n] = 1;
                    next.push_back(n);
                }
            });
        // Every mean is taken before any is written, so one pass sees only the rings before it.
        borrowed.assign(next.size(), Vec3(0.0f));
        for (size_t k = 0; k < next.size(); ++k) {
            int count = 0;
            forNeighbours(next[k], [&](size_t n) {
                if (straight[n].a != 0) {
                    borrowed[k] += Vec3(straight[n]);
                    ++count;
                }
            });
            // count is at least 1, because a texel enters next only as the neighbour of a ring
            // texel, whose alpha is not 0. Texels coloured by an earlier pass count here too.
            borrowed[k] /= static_cast<float>(count);
        }
        for (size_t k = 0; k < next.size(); ++k) straight[next[k]] = Vec4(borrowed[k], -1.0f);
        ring.swap(next);
    }
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const Vec4& c = straight[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)];
            uint8_t* out = target.Pixel(x - pad + px, y - pad + py);
            for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(glm::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
            // The clamp turns the -1 of borrowed texels into 0, so they are written fully
            // transparent but keep their colour. Adding 0.5 rounds to the nearest byte.
            out[3] = static_cast<uint8_t>(glm::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
}

}  // namespace Engine
