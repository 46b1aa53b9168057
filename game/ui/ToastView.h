#pragma once
// A short line of text on a backdrop that shows for `showSeconds`, fades out over `fadeSeconds`
// and hides itself: the answer to a tap that could not act, or the news of a finished level.
// Showing a new line while one is up replaces it and starts the clock again, so taps in a row
// never stack notes on screen. Lives on the object it shows and hides; time is unscaled, so the
// developers' slow motion does not keep a note up.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hl::game {

class ToastView : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("background", background);
        v("label", label);
        v("showSeconds", showSeconds);
        v("fadeSeconds", fadeSeconds);
    }

    Ref<Image> background;
    Ref<Text> label;
    float showSeconds = 1.6f;  // fully shown
    float fadeSeconds = 0.4f;  // then fading to nothing

    void Show(std::string_view text);
    bool Showing() const;
    const std::string& Line() const;

    void OnUpdate() override;

private:
    void ReadAuthoredColours();
    void SetFade(float alpha);

    bool coloursRead_ = false;
    Color backgroundColour_{1, 1, 1, 1};
    Color labelColour_{1, 1, 1, 1};
    float age_ = 0.0f;
};

}  // namespace hl::game
