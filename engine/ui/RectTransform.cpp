/*
 * Lays out UI rectangles from the root down and keeps the matrix that drawing and hit tests use. A
 * child's layout takes the frame and rect of its parent, works out its pivot and size in reference
 * units, writes the pivot's pixel offset into the Transform, then builds the matrix. Parents must
 * be laid out before children; Refresh does so by climbing to the root first. writtenLocal
 * remembers what was written, so that a later difference reads as an outside move.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

// The parent in the layout: the parent object's RectTransform, unless this is a canvas.
RectTransform* LayoutParent(const RectTransform& rect) {
    const Object& object = rect.GetObject();
    // A canvas is a root even under another rect; so is an object whose direct parent has no
    // RectTransform.
    if (object.GetComponent<Canvas>()) return nullptr;
    const Object* parent = object.GetParent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void RectTransform::Awake() {
    writtenLocal = Vec2(GetTransform().LocalPosition());
    tracking = true;
}

void RectTransform::SetSize(Vec2 size) {
    RectTransform* parent = LayoutParent(*this);
    if (parent) parent->Refresh();
    const Vec2 parentSize = parent ? parent->rect.size : UiSystem::Current().CurrentFrame().size;
    // On anchors 0 to 1 in a parent 400 wide, asking for 300 gives sizeDelta -100.
    Set(sizeDelta, size - (anchorMax - anchorMin) * parentSize);
}

void RectTransform::Refresh() {
    if (RectTransform* parent = LayoutParent(*this)) {
        parent->Refresh();
        LayOutChild(*parent);
    } else {
        LayOutRoot(UiSystem::Current().CurrentFrame());
    }
}

Canvas* RectTransform::GetCanvas() const {
    for (Object* object = &GetObject(); object; object = object->GetParent())
        if (Canvas* canvas = object->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

void RectTransform::ComputeMatrix(const UiMatrix& parentMatrix, Vec2 localPixels) {
    const Transform& transform = GetTransform();
    // Rotation as seen from the front: the rotated x and y axes projected onto the screen.
    const Quat& q = transform.LocalRotation();
    const Vec3 scale = transform.LocalScale() * lookScale;
    // Dropping z foreshortens: a turn of 60 degrees about y halves the x axis. lookScale goes into
    // the matrix alone, not the Transform.
    const UiMatrix local{Vec2(q * Vec3(1, 0, 0)) * scale.x, Vec2(q * Vec3(0, 1, 0)) * scale.y, localPixels};
    matrix = parentMatrix * local;
}

void RectTransform::LayOutRoot(const CanvasFrame& canvasFrame) {
    frame = canvasFrame;
    rect = {Vec2(0.0f), frame.size};
    pivotPoint = rect.size * pivot;
    const Vec2 pixels = pivotPoint * frame.scale;
    Transform& transform = GetTransform();
    transform.SetPosition(Vec3(pixels, transform.Position().z));
    ComputeMatrix(UiMatrix{}, pixels);
    // Read back rather than taken from pixels, since SetPosition sets the world position and
    // ancestors may shift the local one.
    writtenLocal = Vec2(transform.LocalPosition());
    tracking = true;
}

void RectTransform::LayOutChild(const RectTransform& parent) {
    frame = parent.frame;
    const Vec2 boxMin = parent.rect.min + parent.rect.size * anchorMin;
    const Vec2 boxMax = parent.rect.min + parent.rect.size * anchorMax;
    const Vec2 anchorPoint = glm::mix(boxMin, boxMax, pivot);
    Transform& transform = GetTransform();
    const Vec3 local = transform.LocalPosition();
    // Must come before pivotPoint is computed from anchoredPosition. With scale 2 and the anchor
    // point on the parent's pivot, a local x moved to 40 becomes an anchoredPosition of 20.
    if (tracking && Vec2(local) != writtenLocal && frame.scale > 0) {
        // Someone moved the Transform since the last layout: that move wins.
        anchoredPosition = parent.pivotPoint + Vec2(local) / frame.scale - anchorPoint;
    }
    pivotPoint = anchorPoint + anchoredPosition;
    const Vec2 size = boxMax - boxMin + sizeDelta;
    rect = {pivotPoint - size * pivot, size};
    const Vec2 pixels = (pivotPoint - parent.pivotPoint) * frame.scale;
    transform.SetLocalPosition(Vec3(pixels, local.z));
    writtenLocal = pixels;
    tracking = true;
    ComputeMatrix(parent.matrix, pixels);
}

void RectTransform::SetScreenPosition(Vec2 pixels) {
    RectTransform* parent = LayoutParent(*this);
    if (!parent) {
        Refresh();
        return;  // a root covers the screen: it has nowhere to move
    }
    parent->Refresh();
    // Brings writtenLocal and frame.scale up to date before the difference below is taken.
    LayOutChild(*parent);
    // The point in the parent's pixels, then in reference units; the pivot goes there.
    const Vec2 inParent = parent->matrix.Inverse().Apply(pixels);
    anchoredPosition += (inParent - writtenLocal) / frame.scale;
    // The Transform still equals writtenLocal here, so the new anchoredPosition is not
    // overwritten.
    LayOutChild(*parent);
}

void RectTransform::ScreenCorners(Vec2 out[4]) const {
    const UiRect local = LocalPixelRect();
    const Vec2 max = local.Max();
    out[0] = matrix.Apply(local.min);
    out[1] = matrix.Apply(Vec2(max.x, local.min.y));
    out[2] = matrix.Apply(max);
    out[3] = matrix.Apply(Vec2(local.min.x, max.y));
}

bool RectTransform::ContainsScreenPoint(Vec2 pixels) const {
    // The point is taken back into the object's pixels, so a rotated or scaled rect is hit as
    // drawn; edges count as inside.
    return LocalPixelRect().Contains(matrix.Inverse().Apply(pixels));
}

void RectTransform::Bind(ComponentRegistry& registry) {
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace Engine
