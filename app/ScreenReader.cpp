/*
 * Walks the canvases in draw order and records each visible widget in a reused array, which the
 * lookups then search from the front. Pointers handed out by Find and EndingWith point into that
 * array, so the next Read overwrites or moves what they refer to.
 */
#include "app/ScreenReader.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hl::app {

void ScreenReader::Read(const Scene& scene) {
    shown_ = 0;
    CanvasesInDrawOrder(scene, canvases_);
    for (const Canvas* canvas : canvases_) {
        canvas->Walk([this](const UiDrawItem& item) {
            if (!item.image && !item.text && !item.button) return;
            const ScreenRect shown = Intersect(item.rect, item.clip);
            if (shown.Empty()) return;
            // Grows only when this reading passes the longest so far; otherwise an old slot is
            // refilled and its strings can keep their storage. Every field must therefore be set
            // again, including an empty text.
            if (shown_ == widgets_.size()) widgets_.emplace_back();
            ShownWidget& widget = widgets_[shown_++];
            item.object->WritePath(widget.path);
            widget.rect = shown;
            if (item.text) widget.text.assign(item.text->text);
            else widget.text.clear();
            widget.button = item.button != nullptr;
            widget.interactable = item.button && item.button->interactable;
        });
    }
}

const ShownWidget* ScreenReader::Find(std::string_view path) const {
    for (const ShownWidget& widget : Widgets())
        if (widget.path == path) return &widget;
    return nullptr;
}

bool ScreenReader::CanTap(std::string_view path) const {
    const ShownWidget* widget = Find(path);
    return widget && widget->button && widget->interactable;
}

std::string ScreenReader::TextOf(std::string_view path) const {
    const ShownWidget* widget = Find(path);
    return widget ? widget->text : std::string();
}

std::vector<const ShownWidget*> ScreenReader::EndingWith(std::string_view suffix) const {
    std::vector<const ShownWidget*> found;
    EndingWith(suffix, found);
    return found;
}

void ScreenReader::EndingWith(std::string_view suffix, std::vector<const ShownWidget*>& found) const {
    found.clear();
    // The length is compared first because the subtraction is unsigned: a 3-character path with a
    // 5-character suffix would wrap to a huge position and make compare throw.
    for (const ShownWidget& widget : Widgets())
        if (widget.path.size() >= suffix.size() && widget.path.compare(widget.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(&widget);
}

}  // namespace hl::app
