#pragma once
// RectTransform: the rectangle of a UI object, laid out from its parent's rectangle.
//
// Fields are in reference units (the 1080 x 1920 portrait the UI is authored for; see Canvas):
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent's rect
//   pivot                 the point of the rect (fractions of its size) that the object sits on
//   anchoredPosition      the pivot's offset from its place in the anchor box
//   sizeDelta             the rect's size minus the anchor box's size
// so size = (anchorMax - anchorMin) * parent.size + sizeDelta, and the pivot sits at
// lerp(anchor box min, anchor box max, pivot) + anchoredPosition.
//
// How it relates to the object's Transform: each layout pass writes the Transform's local
// position as the pivot's offset from the parent's pivot, in screen pixels (x, y; z is kept);
// the canvas's Transform is placed at its pivot's pixel point. Drawing and ray casts then apply
// every Transform's local scale and rotation (projected onto the screen) about its pivot, down
// the tree, so Transform::Position() of a UI object reads the screen pixel its pivot is drawn at
// (as long as the canvas's own ancestors are neither scaled nor rotated). Moving the Transform
// instead (a tween of its position, SetPosition, SetParent) works too: the next layout pass
// reads the change back into anchoredPosition. (The Transform's position when the object wakes,
// such as a template's "position", is not a move: place UI objects with anchoredPosition.)
// The canvas is drawn at its own Transform's scale and rotation too; a button's pressed look
// scales only the drawing. Setters below lay the object out at once; anything else is seen at
// the next layout pass (the UI system runs one after input and one before drawing). The setters,
// and the rect's being enabled or disabled, mark the frame to be drawn again.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/VisualChanges.h"
#include "engine/ui/UiMatrix.h"

namespace Engine {

class Canvas;
class ComponentRegistry;

struct UiRect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};
    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// The screen a canvas covers: pixels per reference unit and its size in reference units.
struct CanvasFrame {
    float scale = 1.0f;
    Vec2 size{1080.0f, 1920.0f};
};

class RectTransform final : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    const Vec2& AnchorMin() const { return anchorMin; }
    const Vec2& AnchorMax() const { return anchorMax; }
    const Vec2& Pivot() const { return pivot; }
    const Vec2& AnchoredPosition() const { return anchoredPosition; }
    const Vec2& SizeDelta() const { return sizeDelta; }
    void SetAnchorMin(Vec2 value) { Set(anchorMin, value); }
    void SetAnchorMax(Vec2 value) { Set(anchorMax, value); }
    void SetAnchors(Vec2 min, Vec2 max) {
        VisualChanges::Set(anchorMin, min);
        Set(anchorMax, max);
    }
    void SetPivot(Vec2 value) { Set(pivot, value); }
    void SetAnchoredPosition(Vec2 value) { Set(anchoredPosition, value); }
    void SetSizeDelta(Vec2 value) { Set(sizeDelta, value); }
    // Sets sizeDelta so the rect has this size (reference units) with its current anchors.
    void SetSize(Vec2 size);

    // Results of the latest layout (call Refresh first if things changed since).
    // The rect in reference units, in canvas space (origin at the canvas's bottom left).
    const UiRect& Rect() const { return rect; }
    // The same rect in screen pixels, before any Transform scale or rotation.
    UiRect ScreenRect() const { return {rect.min * frame.scale, rect.size * frame.scale}; }
    // The pivot's screen pixel as drawn (with the scales and rotations of the tree).
    Vec2 ScreenPosition() const { return matrix.origin; }
    // Moves the pivot to a screen pixel (as drawn); anchoredPosition follows.
    void SetScreenPosition(Vec2 pixels);
    // Maps this object's pixels (offsets from its pivot, before its scale) to the screen.
    const UiMatrix& Matrix() const { return matrix; }
    // The rect in this object's pixels (offsets from the pivot).
    UiRect LocalPixelRect() const { return {(rect.min - pivotPoint) * frame.scale, rect.size * frame.scale}; }
    // The four drawn corners in screen pixels, counter-clockwise from the bottom left.
    void ScreenCorners(Vec2 out[4]) const;
    bool ContainsScreenPoint(Vec2 pixels) const;
    const CanvasFrame& Frame() const { return frame; }

    // Lays this object (and its parents) out now, for the current framebuffer.
    void Refresh();
    // The canvas this object is drawn on (the nearest one up the tree), or null.
    Canvas* GetCanvas() const;

    void Awake() override;
    void OnEnable() override { VisualChanges::Mark(); }
    void OnDisable() override { VisualChanges::Mark(); }

    // The layout pass. A root (a canvas) covers the whole frame; others follow their parent.
    void LayOutRoot(const CanvasFrame& canvasFrame);
    void LayOutChild(const RectTransform& parent);
    // An extra scale about the pivot that only drawing sees (a button's pressed look).
    void SetLookScale(float value) { VisualChanges::Set(lookScale, value); }

private:
    // Sets a field of the layout and lays the object out now; a change is drawn at the next frame.
    void Set(Vec2& field, Vec2 value) {
        VisualChanges::Set(field, value);
        Refresh();
    }
    void ComputeMatrix(const UiMatrix& parentMatrix, Vec2 localPixels);

    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};

    CanvasFrame frame;
    UiRect rect;
    Vec2 pivotPoint{0.0f};  // reference units, canvas space
    UiMatrix matrix;
    Vec2 writtenLocal{0.0f};  // the Transform's local x, y as the last layout wrote them
    bool tracking = false;    // writtenLocal is meaningful: a difference is a move from outside
    float lookScale = 1.0f;
};

}  // namespace Engine
