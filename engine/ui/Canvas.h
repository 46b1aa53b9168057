#pragma once
// Canvas: the root of a tree of widgets laid over the whole screen.
//
// Its rectangle is the screen (pixels, top-left origin, y down; ScreenRect.h). Widgets are
// authored in canvas units; ScaleFactor() turns them into pixels. With a reference resolution the
// factor follows the screen: the width ratio, the height ratio, or a geometric blend of the two
// chosen by matchWidthOrHeight (0 = width, 1 = height). Without one, `scaleFactor` is used as is.
//
// Draw order, which is also tap order in reverse: the tree in depth-first order, a parent before
// its children, earlier siblings before later ones, so later siblings and children are on top.
// Only objects active in the hierarchy (and not about to be destroyed) with a RectTransform are
// visited; a nested Canvas is left to be walked on its own.
//
// Taps: HitTest finds the topmost object under the point that catches taps (an enabled Image with
// raycastTarget, or an enabled interactable button/toggle/slider), within the clip of every
// ScrollView above it. The tap goes to the first enabled button/toggle/slider on that object or
// its ancestors; if that one is not interactable the tap is swallowed, as it is by a bare image.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRect.h"

namespace hl {

class Image;
class Text;
class Button;
class Toggle;
class Slider;
class ScrollView;
class Selectable;

// One visited object of a canvas, in draw order. Widget pointers are null when the object has no
// such component or it is disabled. Read-only: drawing must not change the tree.
struct UiDrawItem {
    const GameObject* object = nullptr;
    ScreenRect rect;  // the object's rectangle, pixels
    ScreenRect clip;  // what of it may show: the screen cut by every ScrollView above it
    int depth = 0;    // 0 for the canvas object itself
    const RectTransform* rectTransform = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Button* button = nullptr;
    const Toggle* toggle = nullptr;
    const Slider* slider = nullptr;
    const ScrollView* scrollView = nullptr;
    float scale = 1.0f;  // pixels per canvas unit along y, for font sizes
};

struct UiHit {
    GameObject* object = nullptr;   // topmost object catching the tap; null: nothing there
    Selectable* handler = nullptr;  // who takes it; null when swallowed
    ScreenRect handlerRect;         // the handler's screen rectangle
    explicit operator bool() const { return object != nullptr; }
};

class Canvas : public Component {
public:
    Vec2 referenceResolution{0, 0};  // canvas units of the authored layout; zero: use scaleFactor
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;
    int sortOrder = 0;  // canvases with a higher order lie over lower ones

    template <class V>
    void Fields(V& v) {
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("scaleFactor", scaleFactor);
        v("sortOrder", sortOrder);
    }

    // Pixels of the screen or window; the app sets it on start and on every resize. Headless
    // runs keep the portrait default.
    static constexpr Vec2 kDefaultScreenSize{1080, 1920};
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }

    float ScaleFactor() const;
    ScreenRect ScreenBounds() const { return {0, 0, screenSize_.x, screenSize_.y}; }
    // The layout its children are placed in: the screen, in canvas units.
    RectLayout RootLayout() const;

    // Every visited object, in draw order.
    std::vector<UiDrawItem> DrawList() const;
    void Walk(const std::function<void(const UiDrawItem&)>& visit) const;

    UiHit HitTest(Vec2 screenPoint) const;
    // Turns a tap into a click, a toggle flip or a slider set. Returns whether something on this
    // canvas caught the tap (even if it did nothing with it), so the caller knows not to pass it
    // on to the world behind the interface.
    bool Tap(Vec2 screenPoint);
    // Scrolls the topmost ScrollView whose viewport holds the point. Returns whether one did.
    bool Scroll(Vec2 screenPoint, Vec2 screenDelta);

private:
    Vec2 screenSize_ = kDefaultScreenSize;
};

}  // namespace hl
