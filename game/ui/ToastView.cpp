#include "game/ui/ToastView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl::game {

void ToastView::Show(std::string_view text) {
    ReadAuthoredColours();
    if (label) label->text.assign(text.data(), text.size());  // keeps the label's buffer
    age_ = 0.0f;
    SetFade(1.0f);
    gameObject().SetActive(true);
}

bool ToastView::Showing() const { return gameObject().ActiveSelf(); }

const std::string& ToastView::Line() const {
    static const std::string none;
    return label ? label->text : none;
}

void ToastView::OnUpdate() {
    age_ += scene().time().unscaledDeltaTime;
    if (age_ >= showSeconds + fadeSeconds) {
        gameObject().SetActive(false);
        return;
    }
    if (age_ > showSeconds) SetFade(1.0f - (age_ - showSeconds) / std::max(fadeSeconds, 1e-6f));
}

void ToastView::ReadAuthoredColours() {
    // Read at the first show, not at creation: the toast is authored hidden and is created only
    // when it first shows.
    if (coloursRead_) return;
    coloursRead_ = true;
    if (background) backgroundColour_ = background->color;
    if (label) labelColour_ = label->color;
}

void ToastView::SetFade(float alpha) {
    if (background) {
        background->color = backgroundColour_;
        background->color.a = backgroundColour_.a * alpha;
    }
    if (label) {
        label->color = labelColour_;
        label->color.a = labelColour_.a * alpha;
    }
}

}  // namespace hl::game
