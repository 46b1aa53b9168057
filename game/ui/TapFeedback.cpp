/*
 * Answers a tap by its target: a widget pops and may send up a note, a blocked widget has its
 * reason put into the toast, and other taps ripple. Starting an effect only claims a slot, resets
 * its age and marks it live; OnUpdate then ages the live slots and ends them. Ripples and notes
 * share an index with their state vectors, which OnCreated sizes, so it has to run before the
 * first tap. Disabling puts running effects back to rest.
 */
#include "game/ui/TapFeedback.h"

#include <algorithm>
#include <cctype>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/survivors/InjuredController.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/InfoBarController.h"
#include "game/ui/TapNote.h"
#include "game/world/ParticleController.h"

namespace hl::game {
namespace {

// The widget a blocked tap was meant for: the first enabled button, toggle or slider on the
// object or above it within its canvas. Null for a bare backdrop.
GameObject* IntendedWidget(GameObject& top) {
    // Climbs from the object that was hit, so a tap on a label inside a button finds the button.
    // The canvas object's own components are still checked before the climb stops.
    for (Transform* t = &top.transform(); t; t = t->Parent()) {
        GameObject& o = t->gameObject();
        for (auto& c : o.Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->Enabled()) return &o;
        if (o.GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// Asks the widget's own components first, then its ancestors' up to the canvas, and returns the
// first reason that tests true, so the nearest explainer wins. Inactive or disabled explainers are
// passed over, and an empty reason comes back when none answers.
DisabledReason AskExplainers(const GameObject& widget) {
    for (const Transform* t = &widget.transform(); t; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        for (auto& c : o.Components())
            if (auto* e = dynamic_cast<const ExplainsDisabledWidgets*>(c.get()); e && c->IsActiveAndEnabled())
                if (DisabledReason why = e->WhyDisabled(widget)) return why;
        if (o.GetComponent<Canvas>()) break;
    }
    return {};
}

// Writes `pattern` into `out` with {0}, {1} and {2} replaced by the arguments.
void Fill(std::string& out, const std::string& pattern, const std::string& a0, const std::string& a1 = {},
          const std::string& a2 = {}) {
    // Cleared before anything is read, so `out` must not be the pattern or one of the arguments.
    out.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The length check keeps the look-ahead inside the pattern. Anything else in braces, such
        // as {3}, is copied as it stands. With "sawmill" as the first argument, "Build a {0}
        // first" becomes "Build a sawmill first".
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '2') {
            out += pattern[i + 1] == '0' ? a0 : pattern[i + 1] == '1' ? a1
                                                                      : a2;
            i += 2;
        } else {
            out += pattern[i];
        }
    }
}

// Progress through an effect, from 0 to 1. The floor avoids dividing by zero: an effect of zero
// length ends on its first step of ordinary frame time.
float Fraction(float age, float length) { return std::clamp(age / std::max(length, 1e-6f), 0.0f, 1.0f); }

}  // namespace

void TapFeedback::OnCreated() {
    rippleState_.assign(ripples.size(), Fading{});
    noteState_.assign(notes.size(), Fading{});
    for (std::size_t i = 0; i < ripples.size(); ++i)
        if (ripples[i]) {
            // The authored colour is kept because the fade overwrites the image's alpha; each new
            // ripple starts from this copy.
            if (auto* image = ripples[i]->gameObject().GetComponent<Image>()) rippleState_[i].colour = image->color;
            ripples[i]->gameObject().SetActive(false);
        }
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (notes[i]) {
            noteState_[i].colour = notes[i]->color;
            notes[i]->gameObject().SetActive(false);
        }
    // Messages of up to 160 characters then fit without the string growing.
    line_.reserve(160);
}

void TapFeedback::OnEnabled() {
    scene().SetService<TapObserver>(this);
    InjuredController::TakenInAction.Subscribe<&TapFeedback::TakenInReaction>(this);
}

void TapFeedback::OnDisabled() {
    // Clears the service only if it is still this object, so an observer installed later is left
    // in place.
    if (scene().GetService<TapObserver>() == this) scene().SetService<TapObserver>(nullptr);
    InjuredController::TakenInAction.Unsubscribe<&TapFeedback::TakenInReaction>(this);
    for (Pop& pop : pops_) EndPop(pop);
    // Nothing stays on screen for a feedback that is gone.
    for (std::size_t i = 0; i < rippleState_.size(); ++i)
        if (rippleState_[i].live && ripples[i]) ripples[i]->gameObject().SetActive(false);
    for (std::size_t i = 0; i < noteState_.size(); ++i)
        if (noteState_[i].live && notes[i]) notes[i]->gameObject().SetActive(false);
    // The flags are cleared after the loops above, which use them to find what has to be hidden.
    for (Fading& f : rippleState_) f.live = false;
    for (Fading& f : noteState_) f.live = false;
}

void TapFeedback::TapLanded(const TapResult& tap) {
    switch (tap.target) {
        case TapTarget::Widget:
            if (!tap.object) return;
            PopWidget(*tap.object);
            // The note's words and its burst are independent: either can be left out.
            if (const TapNote* note = tap.object->GetComponent<TapNote>()) {
                if (!note->note.empty()) RiseNote(tap.screenPoint, note->note);
                if (note->burst != ParticleType::None && note->burstAt)
                    ParticleController::PlayParticleAction.Raise(note->burstAt->transform().Position(), note->burst);
            }
            return;
        case TapTarget::Blocked: Answer(tap); return;
        case TapTarget::World:
        case TapTarget::Nothing: Ripple(tap.screenPoint); return;
    }
}

void TapFeedback::TakenInReaction(Vec3 feet) {
    if (takeInBurst != ParticleType::None) ParticleController::PlayParticleAction.Raise(feet, takeInBurst);
    const Camera* camera = MainCamera(scene());
    if (!camera || takeInNote.empty()) return;
    // The world point is projected once, so the note rises from that place on the screen and does
    // not follow later camera moves.
    const Vec3 seen = camera->WorldToScreenPoint(feet + Vec3{0, takeInNoteHeight, 0});
    RiseNote({seen.x, seen.y}, takeInNote);
}

void TapFeedback::ExplainInto(std::string& out, const DisabledReason& why) const {
    switch (why.kind) {
        case DisabledReason::Kind::None: out = notYetText; break;
        case DisabledReason::Kind::TaskInProgress: Fill(out, beingBuiltText, TechnologyName(why.technology)); break;
        case DisabledReason::Kind::NeedsTechnology:
            // Level 1 or lower means the building has to exist at all; a level of 3 gives "Raise
            // the sawmill to level 3 first".
            if (why.level <= 1) Fill(out, buildFirstText, TechnologyName(why.technology));
            else Fill(out, raiseFirstText, TechnologyName(why.technology), std::to_string(why.level));
            break;
        case DisabledReason::Kind::NeedsResource:
            Fill(out, needsResourceText, std::to_string(why.needed), ResourceName(why.resource), std::to_string(why.stored));
            break;
    }
}

void TapFeedback::Answer(const TapResult& blocked) {
    if (!blocked.object) return;
    GameObject* widget = IntendedWidget(*blocked.object);
    if (!widget) {
        // A backdrop (a panel, the top bar): nothing was meant to happen there, but the finger
        // should still see that it was felt.
        Ripple(blocked.screenPoint);
        return;
    }
    const DisabledReason why = AskExplainers(*widget);
    // Raised before the toast is checked, so the shake is requested even when no toast is
    // assigned.
    if (why.shows) InfoBarController::ShakeAction.Raise(why.shows);
    if (!toast) return;
    ExplainInto(line_, why);
    toast->Show(line_);
}

// ---- pops ---------------------------------------------------------------------------------------

void TapFeedback::PopWidget(GameObject& widget) {
    auto* rect = widget.GetComponent<RectTransform>();
    if (!rect) return;
    // Slots are tried in order: the one already popping this rect, then a free one, then the one
    // with the greatest age, which EndPop returns to rest before it is reused.
    Pop* slot = nullptr;
    for (Pop& pop : pops_)
        if (pop.live && pop.rect == rect) slot = &pop;  // tapped again mid-pop: start over from its rest
    if (!slot) {
        for (Pop& pop : pops_)
            if (!pop.live) {
                slot = &pop;
                break;
            }
    }
    if (!slot) {
        slot = &*std::max_element(pops_.begin(), pops_.end(), [](const Pop& a, const Pop& b) { return a.age < b.age; });
        EndPop(*slot);
    }
    // Rest values are read only for a newly claimed slot. Reading them on a second tap mid-pop
    // would take the grown scale as the rest, and the widget would stay enlarged.
    if (!slot->live) {
        slot->rect = rect;
        slot->baseScale = rect->transform().LocalScale();
        slot->basePosition = rect->anchoredPosition;
        slot->live = true;
    }
    slot->age = 0.0f;
}

void TapFeedback::EndPop(Pop& pop) {
    // A slot whose rect is gone has nothing to restore and is simply freed.
    if (pop.live && pop.rect) {
        pop.rect->transform().SetLocalScale(pop.baseScale);
        pop.rect->anchoredPosition = pop.basePosition;
    }
    pop.live = false;
    pop.rect = nullptr;
}

void TapFeedback::StepPops(float dt) {
    for (Pop& pop : pops_) {
        if (!pop.live) continue;
        if (!pop.rect) {
            pop.live = false;
            continue;
        }
        pop.age += dt;
        const float t = Fraction(pop.age, popSeconds);
        if (t >= 1.0f) {
            EndPop(pop);
            continue;
        }
        // Up and back down, quickest at the start so the press is felt at once.
        const float bump = t < 0.4f ? t / 0.4f : 1.0f - (t - 0.4f) / 0.6f;
        // With popScale 1.12 the scale is 1.06 at t = 0.2, peaks at 1.12 at t = 0.4 and is back to
        // 1.06 at t = 0.7. It multiplies the stored rest scale, so frames do not compound.
        const float s = 1.0f + (popScale - 1.0f) * bump;
        RectTransform& rect = *pop.rect;
        rect.transform().SetLocalScale({pop.baseScale.x * s, pop.baseScale.y * s, pop.baseScale.z});
        // Grown about its centre, whatever its pivot.
        const Vec2 size = rect.RectSize();
        // For a pivot at 0, a width of 100 and s = 1.1, the shift is 100 * 0.5 * -0.1 = -5, which
        // spreads the 10 units of growth evenly over both sides.
        rect.anchoredPosition = pop.basePosition + size * (Vec2{0.5f, 0.5f} - rect.pivot) * (1.0f - s);
    }
}

// ---- ripples and notes --------------------------------------------------------------------------

void TapFeedback::Ripple(Vec2 screenPoint) {
    if (ripples.empty()) return;
    // Slots are taken in turn, and ripples share one duration, so a busy slot reached here is the
    // oldest and just restarts. The empty check above also guards this modulo.
    const std::size_t i = nextRipple_++ % ripples.size();
    if (!ripples[i]) return;
    RectTransform& rect = *ripples[i];
    rect.gameObject().SetActive(true);
    rect.transform().SetLocalScale({rippleStartScale, rippleStartScale, 1});
    rect.SetScreenPosition(screenPoint);
    // Restores the alpha that the slot's previous fade took away.
    if (auto* image = rect.gameObject().GetComponent<Image>()) image->color = rippleState_[i].colour;
    rippleState_[i].age = 0.0f;
    rippleState_[i].live = true;
}

void TapFeedback::RiseNote(Vec2 screenPoint, const std::string& text) {
    if (notes.empty()) return;
    const std::size_t i = nextNote_++ % notes.size();
    if (!notes[i]) return;
    Text& note = *notes[i];
    note.text = text;
    note.color = noteState_[i].colour;
    note.gameObject().SetActive(true);
    if (auto* rect = note.gameObject().GetComponent<RectTransform>()) {
        rect->SetScreenPosition(screenPoint);
        // Read back after placing, so the climb in StepNotes works in anchored units rather than
        // screen ones.
        noteState_[i].start = rect->anchoredPosition;
    }
    noteState_[i].age = 0.0f;
    noteState_[i].live = true;
}

void TapFeedback::StepRipples(float dt) {
    for (std::size_t i = 0; i < rippleState_.size(); ++i) {
        Fading& f = rippleState_[i];
        if (!f.live) continue;
        f.age += dt;
        const float t = Fraction(f.age, rippleSeconds);
        // The reference is tested first, because a ripple's object may be missing while its state
        // is still live.
        if (!ripples[i] || t >= 1.0f) {
            f.live = false;
            if (ripples[i]) ripples[i]->gameObject().SetActive(false);
            continue;
        }
        // Fast at first, then slowing: at t = 0.5 this gives 0.75, so a start scale of 0.3 has
        // reached 0.825 while the alpha is at half.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        const float s = rippleStartScale + (1.0f - rippleStartScale) * eased;
        ripples[i]->transform().SetLocalScale({s, s, 1});
        if (auto* image = ripples[i]->gameObject().GetComponent<Image>()) image->color.a = f.colour.a * (1.0f - t);
    }
}

void TapFeedback::StepNotes(float dt) {
    for (std::size_t i = 0; i < noteState_.size(); ++i) {
        Fading& f = noteState_[i];
        if (!f.live) continue;
        f.age += dt;
        const float t = Fraction(f.age, noteSeconds);
        if (!notes[i] || t >= 1.0f) {
            f.live = false;
            if (notes[i]) notes[i]->gameObject().SetActive(false);
            continue;
        }
        // Climbs with the same easing as the ripple, measured from the stored start: with noteRise
        // 140, the note is 105 units up at half its life.
        if (auto* rect = notes[i]->gameObject().GetComponent<RectTransform>())
            rect->anchoredPosition = f.start - Vec2{0, noteRise * (1.0f - (1.0f - t) * (1.0f - t))};
        // Fully readable for the first half, then fading as it climbs.
        notes[i]->color.a = f.colour.a * std::min(1.0f, 2.0f * (1.0f - t));
    }
}

void TapFeedback::OnUpdate() {
    // Unscaled time keeps the effects at their own pace when the scene's time is slowed or
    // stopped.
    const float dt = scene().time().unscaledDeltaTime;
    StepPops(dt);
    StepRipples(dt);
    StepNotes(dt);
}

// ---- words --------------------------------------------------------------------------------------

std::string TapFeedback::TechnologyName(TechnologyType type) const {
    const TechnologyUnit* unit = technologyStorageSO ? technologyStorageSO->GetTech(type) : nullptr;
    std::string name = unit ? unit->TechnologyName() : std::string("building");
    // The cast to unsigned char is required: tolower is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

const std::string& TapFeedback::ResourceName(ResourceType type) const {
    static const std::string unnamed = "resources";
    const auto i = static_cast<std::size_t>(type);
    // The fallback is static because a reference is returned. A type beyond the list gets it too,
    // so a short resourceNames never causes a read past its end.
    return i < resourceNames.size() ? resourceNames[i] : unnamed;
}

}  // namespace hl::game
