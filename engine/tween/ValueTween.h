#pragma once
// ValueTween<T>: a tween that reads its start through a getter and writes through a setter. Every
// kind but the shake is one of these: transform moves, rotations and scales bind the transform's
// own accessors; other folders bind an image fill, a slider value, a material colour and so on.
// Internal to the tween folder; TweenManager builds them.
#include <functional>
#include <utility>

#include "engine/tween/Interpolate.h"
#include "engine/tween/TweenCore.h"

namespace hl {

template <class T>
class ValueTween final : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(std::weak_ptr<const void> target, Getter get, Setter set, T end, float duration, Ease ease)
        : TweenCore(std::move(target), duration, ease), get_(std::move(get)), set_(std::move(set)), end_(end) {}

private:
    void Begin() override { start_ = get_(); }
    void Apply(float p) override { set_(Mix(start_, end_, p)); }
    void ReleaseBindings() override {
        get_ = nullptr;
        set_ = nullptr;
    }

    Getter get_;
    Setter set_;
    T start_{};
    T end_;
};

}  // namespace hl
