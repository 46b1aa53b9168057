#pragma once
// Text: a one-style label drawn inside its RectTransform. Never a tap target: a tap on a label
// falls through to whatever lies under it (typically its button).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hl {

enum class TextAlignment : int {
    Left = 0,
    Center = 1,
    Right = 2
};

class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    int fontSize = 32;  // pixels at a canvas scale factor of 1
    TextAlignment alignment = TextAlignment::Center;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("alignment", alignment);
    }
};

}  // namespace hl
