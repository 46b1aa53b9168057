/*
 * Turns SDL events into pointer gestures, view zooms, key presses and flags for the caller. Handle
 * is the way in: it converts positions to drawable pixels and passes them to Press, Move and
 * Release, which drive one PointerGesture and keep a smoothed speed for the fling at the end.
 * Mouse and fingers share that gesture and its state. Quitting, saving and pausing are only
 * reported in InputResult, for the caller to act on. The times passed in must come from one clock,
 * since speeds and the wait after a resume are differences between them.
 */
#include "app/WindowInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/WorldViewControl.h"
#include "engine/platform/HeadlessKeyboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSet.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

namespace hl::app {

std::string KeyName(SDL_Keycode key) {
    // SDL's codes for letters run in order, so the offset from SDLK_a picks the letter: SDLK_c
    // gives "C". The name is a capital whether or not Shift is held.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    // The keypad's codes run from 1 to 9 with 0 after them, so the range starts at '1' and keypad
    // 0 has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_KP_0: return "0";
        case SDLK_PLUS:
        case SDLK_KP_PLUS: return "+";
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return "-";
        case SDLK_EQUALS: return "=";
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Enter";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        // Handle drops a key whose name is empty, both going down and coming up.
        default: return {};
    }
}

// The scene and the keyboard are held by reference and must outlive this object.
WindowInput::WindowInput(Scene& scene, HeadlessKeyboard& keyboard)
    : scene_(scene), keyboard_(keyboard), gesture_(scene) {}

void WindowInput::Press(Vec2 pixel, double now) {
    // A negative resumedAt_ means no resume is waiting. After a resume at 10.0 s a press at 10.3
    // is dropped, and one at 10.6 goes through.
    const bool resuming = resumedAt_ >= 0 && now - resumedAt_ < kResumeSwallowSeconds;
    // Cleared whether or not this press is dropped, so one resume costs at most one press and a
    // quick second click counts.
    resumedAt_ = -1;
    if (resuming) {
        last_ = "press dropped: it brought the window back";
        // The gesture is never told of this press, so the moves and the release that follow find
        // nothing pressed and return at once.
        return;
    }
    gesture_.Press(pixel);
    lastPoint_ = pixel;
    lastTime_ = now;
    velocity_ = {0, 0};
}

void WindowInput::Move(Vec2 pixel, double now) {
    if (!gesture_.Pressed()) return;
    gesture_.Move(pixel);
    double dt = now - lastTime_;
    // Two events can carry nearly the same time; dividing by that gap would give a huge or
    // infinite speed.
    if (dt > 1e-4) {
        Vec2 v = (pixel - lastPoint_) / static_cast<float>(dt);
        // The newest move weighs 70%, which evens out jitter yet follows a change quickly. From
        // rest, a steady 1000 pixels a second reads 700 after one move and 910 after two.
        velocity_ = velocity_ * 0.3f + v * 0.7f;
    }
    lastPoint_ = pixel;
    lastTime_ = now;
}

void WindowInput::Release(Vec2 pixel, double now) {
    if (!gesture_.Pressed()) return;
    Move(pixel, now);
    GestureResult result = gesture_.Release(pixel);
    last_ = result.Describe();
    // The gesture itself keeps no clock; the window does, so it gives the view its fling. A finger
    // that stopped before lifting flings nothing.
    const bool moving = now - lastTime_ < 0.1;
    if (!result.tapped && !result.scrollView.empty() && moving) {
        // The gesture names the scroll view by its scene path, so it is looked up again here and
        // skipped if it is no longer found.
        if (GameObject* object = scene_.Find(result.scrollView))
            if (auto* view = object->GetComponent<ScrollView>()) view->Fling(velocity_);
    }
    WorldViewControl* world = scene_.GetService<WorldViewControl>();
    if (result.panned && world) world->Release(moving && !pinching_ ? velocity_ : Vec2(0, 0));
    if (result.tapped) {
        const bool onWorld = result.tap.target == TapTarget::World || result.tap.target == TapTarget::Nothing;
        // The watch is asked before `world` is tested, so it is told of each tap, those on the
        // interface and those in a scene without a view control included.
        if (doubleTap_.Tap(result.tap.screenPoint, now, onWorld, pixelScale_.x) && world) world->Home();
    }
}

void WindowInput::Wheel(float clicks) {
    WorldViewControl* world = scene_.GetService<WorldViewControl>();
    // A wheel over the interface is not meant for the world.
    if (!world || HitTestScreen(scene_, hoverPoint_)) return;
    // Powers make steps multiply: one click gives 0.9, two give 0.81, and a click back undoes a
    // click forward exactly. Fractions of a click work the same way.
    world->Zoom(std::pow(0.9f, clicks));  // away from the person (positive) brings the camp closer
}

// A spread of 0.05 zooms by 0.9. The factor is held between 0.8 and 1.25, so a spread of 0.2,
// which would give 0.6, gives 0.8 and one event cannot make the view jump.
void WindowInput::Pinch(float spread) {
    WorldViewControl* world = scene_.GetService<WorldViewControl>();
    if (!world) return;
    // `spread` is the change of the fingers' distance in screen heights: apart shows less.
    world->Zoom(std::clamp(1.0f - 2.0f * spread, 0.8f, 1.25f));
}

const GameObject* WindowInput::HeldWidget() const {
    if (!gesture_.Pressed() || gesture_.Dragging()) return nullptr;
    std::vector<Canvas*> canvases = scene_.FindAll<Canvas>();
    // Highest sortOrder first, so the canvas drawn on top is asked first; canvases of equal order
    // stay as FindAll gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
    for (const Canvas* canvas : canvases) {
        if (!canvas->IsActiveAndEnabled()) continue;
        UiHit hit = canvas->HitTest(lastPoint_);
        if (!hit) continue;
        // The first canvas that is hit settles it, even without a handler: something plain on top
        // hides the button under it, and null comes back.
        return hit.handler ? &hit.handler->gameObject() : nullptr;
    }
    return nullptr;
}

// Sets fields of `result` and never clears them, so a caller can gather several events in one
// result but must start with a fresh one.
void WindowInput::Handle(const SDL_Event& event, double now, InputResult& result) {
    auto pixel = [&](float x, float y) { return Vec2(x * pixelScale_.x, y * pixelScale_.y); };
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: result.quit = true; break;
        case SDL_APP_LOWMEMORY: result.saveNow = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                Press(pixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), now);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                // Kept up to date with no button down as well, since the wheel uses it to tell
                // what lies under the pointer.
                hoverPoint_ = pixel(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                Move(hoverPoint_, now);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                float clicks = event.wheel.preciseY;
                // SDL reports reversed values when the system scrolls the other way round; turning
                // them back keeps positive as away from the person.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) clicks = -clicks;
                Wheel(clicks);
            }
            break;
        case SDL_MULTIGESTURE:
            if (event.mgesture.numFingers >= 2) Pinch(event.mgesture.dDist);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                Release(pixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), now);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // A phone's SDL also makes touches out of a real mouse's clicks; the mouse events above
            // have them already, and taking both would tap twice.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Fingers come in 0..1 of the window.
            Vec2 size = {0, 0};
            if (SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID)) {
                int w = 0, h = 0;
                SDL_GL_GetDrawableSize(window, &w, &h);
                size = {static_cast<float>(w), static_cast<float>(h)};
            }
            // Fractions of the drawable give pixels directly, so pixelScale_ plays no part: 0.5
            // across a drawable 1080 wide is 540.
            Vec2 at{event.tfinger.x * size.x, event.tfinger.y * size.y};
            // The first finger down drives the gesture; a second one makes it a pinch (zoomed by the
            // multi-finger events), during which the first finger pans nothing.
            if (event.type == SDL_FINGERDOWN) {
                if (++fingersDown_ == 1) {
                    finger_ = event.tfinger.fingerId;
                    pinching_ = false;
                    Press(at, now);
                } else {
                    // Stays set until all fingers are up and a new first one comes down, so
                    // lifting one finger of a pinch does not turn the other into a pan.
                    pinching_ = true;
                }
            } else if (event.type == SDL_FINGERMOTION) {
                if (event.tfinger.fingerId == finger_ && !pinching_) Move(at, now);
            } else {
                // A lift whose touch was never counted must not take the count below zero, or the
                // next first finger would not bring it to 1.
                fingersDown_ = std::max(0, fingersDown_ - 1);
                if (event.tfinger.fingerId == finger_) Release(at, now);
            }
            break;
        }
        case SDL_KEYDOWN:
            // Holding a key makes the system repeat it; only the first event is a press.
            if (!event.key.repeat) {
                std::string name = KeyName(event.key.keysym.sym);
                if (!name.empty()) keyboard_.Press(name);
            }
            break;
        case SDL_KEYUP: {
            std::string name = KeyName(event.key.keysym.sym);
            if (!name.empty()) keyboard_.Release(name);
            break;
        }
        case SDL_WINDOWEVENT: {
            // Compared with the state after the event, so losing the focus and then being
            // minimised reports one pause, and the resume waits until both are over.
            bool wasPaused = !focused_ || minimised_;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
                default: break;
            }
            bool paused = !focused_ || minimised_;
            if (paused != wasPaused) {
                result.pauseChanged = true;
                result.paused = paused;
                // Starts the wait in which Press drops a click; a new pause cancels one still
                // waiting.
                resumedAt_ = paused ? -1 : now;
            }
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            // A minimise event may have reported this already. When only the focus was lost
            // before, the pause is reported again, so the caller should compare it with its own
            // state.
            if (!minimised_) {
                minimised_ = true;
                result.pauseChanged = true;
                result.paused = true;
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (minimised_) {
                minimised_ = false;
                result.pauseChanged = true;
                // Back in front but without the focus the game stays paused; the focus event then
                // reports the resume.
                result.paused = !focused_;
                if (focused_) resumedAt_ = now;
            }
            break;
        default: break;
    }
}

}  // namespace hl::app
