#pragma once
// UiBatch: the interface of a scene as one list of quads for one draw call.
//
// Every quad carries what a signed-distance fragment shader needs to draw it: a glyph samples the
// R8 atlas (coverage times colour); a box computes its rounded rectangle from the pixel's offset
// to the box's centre, the half size, the corner radius and the border, so panels need no art.
// Clip rectangles (scroll views) are applied here by cutting quads, with their texture and shape
// coordinates cut alike, so no scissor changes between widgets.
//
// Looks that follow the widgets' state: an Image's fill amount keeps its left part; a widget that
// is, or lies below, a button, toggle or slider that is not interactable is greyed; the widget the
// finger holds (SetPressed) and everything on it is darkened; a toggle that is off draws its
// sprite's off layers; a usable slider gets a knob at its value, over its fill (one that takes no
// taps is a progress bar and is drawn as it is, never greyed).
//
// Positions are pixels of the drawn surface, top-left origin, y down. Canvases are laid out in
// their own screen size; `target` scales them onto the surface when the two differ.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OverlayText.h"
#include "engine/ui/ScreenRect.h"
#include "engine/uidraw/FontAtlas.h"
#include "engine/uidraw/IconNames.h"
#include "engine/uidraw/SpriteSheet.h"
#include "engine/uidraw/TextLayout.h"

namespace hl {

class Scene;
class GameObject;

enum class UiQuadKind : std::uint8_t {
    Glyph = 0,
    Box = 1
};

struct UiVertex {
    Vec2 position;              // surface pixels
    Vec2 uv;                    // atlas coordinates (glyphs)
    std::uint32_t color;        // RGBA8, red in the lowest byte, not premultiplied
    Vec2 local;                 // pixels from the box's centre (boxes)
    Vec2 halfSize;              // the box's half size, pixels
    float radius;               // corner radius, pixels
    float border;               // border width, pixels
    std::uint32_t borderColor;  // RGBA8
    float kind;                 // UiQuadKind
};

struct BoxLook {
    Color top{1, 1, 1, 1};
    Color bottom{1, 1, 1, 1};
    float radius = 0;
    float border = 0;
    Color borderColor{0, 0, 0, 0};
};

std::uint32_t PackColor(const Color& c);
Color UnpackColor(std::uint32_t packed);

class UiBatch {
public:
    UiBatch(FontAtlas& atlas, const SpriteSheet& sheet, const IconNames& icons);
    ~UiBatch();

    void Clear();
    // The widget under a held finger, compared by identity only (never read). Null: none.
    void SetPressed(const GameObject* pressed) { pressed_ = pressed; }

    void AddCanvas(const Canvas& canvas, Vec2 target);
    // Every active canvas of the scene, lowest sortOrder first, then the overlay's current labels
    // (the caller runs the overlay's pass).
    void AddScene(const Scene& scene, Vec2 target);
    void AddOverlay(const OverlayText& overlay);

    void AddBox(const ScreenRect& rect, const ScreenRect& clip, const BoxLook& look);
    void AddGlyph(const GlyphQuad& glyph, const ScreenRect& clip, const Color& color);
    void AddText(std::string_view text, const ScreenRect& rect, const ScreenRect& clip, const TextStyle& style,
                 const Color& color);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    std::size_t QuadCount() const { return vertices_.size() / 4; }
    // Whether an opaque, square-cornered box of the batch hides the whole surface a canvas was added
    // for: then nothing drawn under the interface (the 3D scene) can be seen, and a frame may leave it
    // out. A loading screen is such a box.
    bool CoversSurface() const { return coversSurface_; }
    // Sprite names met without a recipe (drawn as plain boxes), since the batch was made.
    const std::set<std::string>& UnknownSprites() const { return unknownSprites_; }

private:
    struct WidgetState;
    void LeaveWidgets(int depth);  // closes the widgets at `depth` and deeper
    void AddImage(const UiDrawItem& item, const ScreenRect& rect, const ScreenRect& clip, float unit,
                  const WidgetState& state);
    void AddLayer(const SpriteLayer& layer, const Color& tint, const ScreenRect& rect, const ScreenRect& clip,
                  float unit, const WidgetState& state);
    void AddQuad(const ScreenRect& quad, const ScreenRect& shape, const ScreenRect& clip, Vec2 uv0, Vec2 uv1,
                 const Color& top, const Color& bottom, float radius, float border, const Color& borderColor,
                 UiQuadKind kind);

    FontAtlas& atlas_;
    const SpriteSheet& sheet_;
    const IconNames& icons_;
    const GameObject* pressed_ = nullptr;
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    Vec2 surface_{0, 0};  // the last canvas's target
    bool coversSurface_ = false;
    std::vector<Canvas*> canvases_;  // AddScene's, kept from frame to frame
    // Kept from frame to frame too, so drawing a frame's widgets and labels allocates nothing.
    std::vector<WidgetState> states_;
    LaidOutText laid_;
    TextLayoutScratch layoutScratch_;
    std::set<std::string> unknownSprites_;
};

}  // namespace hl
