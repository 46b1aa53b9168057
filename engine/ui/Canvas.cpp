/*
 * Lays out a canvas's widget tree and answers drawing, tap and scroll queries from it. One
 * recursive walk carries layout, clip and depth from parent to child and hands each node to a
 * callback. Drawing, hit testing and scrolling all use that walk, so they agree on order and
 * clipping, and the last match is the topmost. HitTest then climbs from the match towards the
 * canvas to find who answers the tap.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hl {
namespace {

// Returns null if the object has no T or all of them are disabled; a disabled first one does not
// hide an enabled second.
template <class T>
T* EnabledComponent(const GameObject& o) {
    // The first one answers nearly always, and GetComponent keeps it.
    T* first = o.GetComponent<T>();
    if (!first || first->Enabled()) return first;
    for (auto& c : o.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->Enabled()) return t;
    return nullptr;
}

// What the walk knows of one object; the public walk hands it out read-only.
struct Node {
    GameObject* object = nullptr;
    RectLayout layout;
    ScreenRect rect;
    // Inherited from the ancestors; the node's own scroll view does not narrow it.
    ScreenRect clip;
    int depth = 0;
    RectTransform* rectTransform = nullptr;
    Image* image = nullptr;
    Selectable* selectable = nullptr;
    ScrollView* scrollView = nullptr;
};

using NodeVisitor = std::function<void(const Node&)>;

void Visit(GameObject& o, const RectLayout& parent, const ScreenRect& clip, int depth, bool root,
           const NodeVisitor& visit) {
    // Returning here skips the whole subtree, not just this object.
    if (!o.ActiveSelf() || o.IsDestroyRequested()) return;
    if (!root && o.GetComponent<Canvas>()) return;
    RectLayout layout = parent;
    ScreenRect childClip = clip;
    int childDepth = depth;
    RectTransform* rt = o.GetComponent<RectTransform>();
    // An object without a RectTransform is not reported, but its children are still walked with
    // the layout and depth it received. An image inside such an object directly under the canvas
    // thus has depth 1.
    if (root || rt) {
        if (!root) layout = rt->LayoutIn(parent);
        Node node;
        node.object = &o;
        node.layout = layout;
        node.rect = layout.Rect();
        node.clip = clip;
        node.depth = depth;
        node.rectTransform = rt;
        node.image = EnabledComponent<Image>(o);
        node.selectable = EnabledComponent<Selectable>(o);
        node.scrollView = EnabledComponent<ScrollView>(o);
        visit(node);
        // Only the children are cut. A view spanning y 400 to 900 on a 1920 high screen limits
        // them to that band, and a nested view can only shrink it further.
        if (node.scrollView) childClip = Intersect(clip, node.rect);
        childDepth = depth + 1;
    }
    for (Transform* child : o.transform().Children())
        Visit(child->gameObject(), layout, childClip, childDepth, false, visit);
}

bool CatchesTaps(const Node& node) {
    return (node.image && node.image->raycastTarget) || (node.selectable && node.selectable->interactable);
}

// The clip matters as well as the rectangle: a row scrolled out of its view keeps a rectangle but
// must not take taps.
bool Under(const Node& node, Vec2 p) { return node.rect.Contains(p) && node.clip.Contains(p); }

void WalkNodes(const Canvas& canvas, const NodeVisitor& visit) {
    if (!canvas.IsActiveAndEnabled() || canvas.gameObject().IsDestroyRequested()) return;
    Visit(canvas.gameObject(), canvas.RootLayout(), canvas.ScreenBounds(), 0, true, visit);
}

}  // namespace

float Canvas::ScaleFactor() const {
    // All four must be positive, or the divisions and logarithms below would not give finite
    // values.
    if (referenceResolution.x > 0 && referenceResolution.y > 0 && screenSize_.x > 0 && screenSize_.y > 0) {
        // Blend in log space so that halving one ratio and doubling the other cancels out.
        const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // For a 1080x1920 reference on a 2160x1920 screen, byWidth is 1 and byHeight 0, so a match
        // of 0.5 gives 2^0.5, about 1.41.
        const float byWidth = std::log2(screenSize_.x / referenceResolution.x);
        const float byHeight = std::log2(screenSize_.y / referenceResolution.y);
        return std::exp2(byWidth + (byHeight - byWidth) * m);
    }
    return scaleFactor;
}

RectLayout Canvas::RootLayout() const {
    const float s = ScaleFactor();
    RectLayout l;
    l.origin = {0, 0};
    l.scale = {s, s};
    // At scale 2, 1080 pixels are 540 units; a scale of zero or less yields an empty size instead
    // of a division by zero.
    l.size = s > 0 ? screenSize_ / s : Vec2{0, 0};
    return l;
}

void Canvas::Walk(const std::function<void(const UiDrawItem&)>& visit) const {
    WalkNodes(*this, [&](const Node& node) {
        UiDrawItem item;
        item.object = node.object;
        item.rect = node.rect;
        item.clip = node.clip;
        item.depth = node.depth;
        item.rectTransform = node.rectTransform;
        item.image = node.image;
        item.text = EnabledComponent<Text>(*node.object);
        item.button = EnabledComponent<Button>(*node.object);
        item.toggle = EnabledComponent<Toggle>(*node.object);
        item.slider = EnabledComponent<Slider>(*node.object);
        item.scrollView = node.scrollView;
        // A mirrored object has a negative scale, while a font size needs a positive one.
        item.scale = std::abs(node.layout.scale.y);
        visit(item);
    });
}

std::vector<UiDrawItem> Canvas::DrawList() const {
    std::vector<UiDrawItem> out;
    Walk([&](const UiDrawItem& item) { out.push_back(item); });
    return out;
}

UiHit Canvas::HitTest(Vec2 screenPoint) const {
    GameObject* top = nullptr;
    WalkNodes(*this, [&](const Node& node) {
        if (Under(node, screenPoint) && CatchesTaps(node)) top = node.object;
    });
    UiHit hit;
    hit.object = top;
    if (!top) return hit;
    // The tap bubbles up to the nearest widget that can answer it, never past the canvas.
    for (Transform* t = &top->transform(); t; t = t->Parent()) {
        GameObject& o = t->gameObject();
        if (Selectable* s = EnabledComponent<Selectable>(o)) {
            if (s->interactable) {
                hit.handler = s;
                if (const auto* rt = o.GetComponent<RectTransform>()) hit.handlerRect = rt->GetScreenRect();
            }
            // Stops even at a widget that is not interactable, so the tap does not reach an
            // ancestor behind it.
            break;
        }
        // Tested after the canvas object itself has had its chance to answer.
        if (&o == &gameObject()) break;
    }
    return hit;
}

bool Canvas::Tap(Vec2 screenPoint) {
    const UiHit hit = HitTest(screenPoint);
    if (hit.handler) hit.handler->Tap(screenPoint, hit.handlerRect);
    // Tests the stored pointer without following it, so the result stands even if the handler's
    // listeners changed the tree.
    return static_cast<bool>(hit);
}

bool Canvas::Scroll(Vec2 screenPoint, Vec2 screenDelta) {
    ScrollView* top = nullptr;
    WalkNodes(*this, [&](const Node& node) {
        // Images and buttons on top do not block scrolling; of nested views under the point, the
        // inner one wins.
        if (node.scrollView && Under(node, screenPoint)) top = node.scrollView;
    });
    if (!top) return false;
    top->ScrollBy(screenDelta);
    return true;
}

}  // namespace hl
