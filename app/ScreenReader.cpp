#include "app/ScreenReader.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hl::app {

ScreenReader::ScreenReader(const Scene& scene) {
    for (const Canvas* canvas : CanvasesInDrawOrder(scene)) {
        canvas->Walk([&](const UiDrawItem& item) {
            if (!item.image && !item.text && !item.button) return;
            const ScreenRect shown = Intersect(item.rect, item.clip);
            if (shown.Empty()) return;
            ShownWidget widget;
            widget.path = item.object->Path();
            widget.rect = shown;
            if (item.text) widget.text = item.text->text;
            if (item.button) {
                widget.button = true;
                widget.interactable = item.button->interactable;
            }
            widgets_.push_back(std::move(widget));
        });
    }
}

const ShownWidget* ScreenReader::Find(std::string_view path) const {
    for (const ShownWidget& widget : widgets_)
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
    for (const ShownWidget& widget : widgets_)
        if (widget.path.size() >= suffix.size() && widget.path.compare(widget.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(&widget);
    return found;
}

}  // namespace hl::app
