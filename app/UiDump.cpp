/*
 * Lists the visible widgets of a scene as text. DumpUi walks the canvases in draw order and keeps
 * each item that carries a widget and still overlaps its clip rectangle, and Line turns that item
 * into one line of output. PrintUi puts a count on top. Nothing is kept between calls, so each
 * dump reads the scene afresh.
 */
#include "app/UiDump.h"

#include <cmath>
#include <cstdio>

#include "app/ReferenceScreen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hl::app {
namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash before it, and a line break becomes a backslash
        // and an n, so a label of several lines still takes one line of the dump.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

std::string Fraction(float v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string Usable(const Selectable& s) { return s.interactable ? " interactable" : " not interactable"; }

// The parts are added in a fixed order, and an object with several components gets them all on its
// one line. The caller has already checked that something of the rectangle shows.
std::string Line(const UiDrawItem& item, Vec2 screenSize) {
    const ScreenRect shown = Intersect(item.rect, item.clip);
    const Vec2 lo = ReferenceFromScreen(shown.Min(), screenSize);
    const Vec2 size = ReferenceFromScreen(shown.Size(), screenSize);
    std::string line = item.object->Path() + " rect=(" + WholePixels(lo.x) + "," + WholePixels(lo.y) + "," +
                       WholePixels(size.x) + "," + WholePixels(size.y) + ")";
    if (item.image) {
        line += " image=" + (item.image->sprite.empty() ? std::string("plain") : item.image->sprite);
        // The test is on the unrounded amount, so 0.998 is still printed, as fill=1.00.
        if (item.image->FillAmount() < 1.0f) line += " fill=" + Fraction(item.image->FillAmount());
    }
    if (item.text) line += " text=" + Quoted(item.text->text);
    if (item.button) line += " button" + Usable(*item.button);
    if (item.toggle) line += std::string(" toggle ") + (item.toggle->IsOn() ? "on" : "off") + Usable(*item.toggle);
    if (item.slider) line += " slider value=" + Fraction(item.slider->Value()) + Usable(*item.slider);
    if (item.scrollView) line += " scroll view";
    return line;
}

bool IsWidget(const UiDrawItem& item) {
    return item.image || item.text || item.button || item.toggle || item.slider || item.scrollView;
}

}  // namespace

std::vector<std::string> DumpUi(const Scene& scene) {
    std::vector<std::string> lines;
    for (const Canvas* canvas : CanvasesInDrawOrder(scene)) {
        canvas->Walk([&](const UiDrawItem& item) {
            // The callback returns nothing, so this leaves out one item without telling the walk
            // to stop.
            if (!IsWidget(item) || Intersect(item.rect, item.clip).Empty()) return;
            lines.push_back(Line(item, canvas->ScreenSize()));
        });
    }
    return lines;
}

void PrintUi(const Scene& scene, std::ostream& out) {
    // Collected before printing because the header line needs the count first.
    const std::vector<std::string> lines = DumpUi(scene);
    out << "interface: " << lines.size() << " visible widgets, bottom first\n";
    for (const std::string& line : lines) out << "  " << line << "\n";
}

std::string WholePixels(float v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%.0f", std::round(v) == 0 ? 0.0f : v);
    return buf;
}

}  // namespace hl::app
