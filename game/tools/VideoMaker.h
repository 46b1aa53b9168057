#pragma once
// Development hot keys for recording videos. VideoMaker holds one key per event (a key name as
// in engine/platform/KeyboardState.h) and declares the events; the listeners live with the
// objects they move. Nothing in the game raises these events on its own: HotKeyReader raises
// each when its key goes down.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/tools/VideoMakerEvents.h"

namespace hl::game {

class VideoMaker : public Component, public VideoMakerEvents {
public:
    static inline Event<> SwitchOffInjuredUIAction;
    static inline Event<> SwitchOnInjuredUIAction;
    static inline Event<> SwitchOffAllUIAction;
    static inline Event<> SwitchOnAllUIAction;
    static inline Event<> AddNewInjuredAction;
    static inline Event<> ShowSimulatedJoyAction;
    static inline Event<> ShowJoyAction;
    static inline Event<> ZoomInAction;
    static inline Event<> ZoomOutAction;
    static inline Event<> MoveLeftAction;
    static inline Event<> MoveRightAction;
    static inline Event<> MoveForwardAction;
    static inline Event<> MoveBackwardAction;
    // StartTaskAction comes from VideoMakerEvents (the dispatcher listens without this header).

    std::string switchOffInjuredUIKey = "Q";
    std::string switchOnInjuredUIKey = "A";
    std::string switchOffAllUIKey = "W";
    std::string switchOnAllUIKey = "S";
    std::string addNewInjuredKey = "N";
    std::string showSimulatedJoyKey = "J";
    std::string showJoyKey = "U";
    std::string zoomInKey = "+";
    std::string zoomOutKey = "-";
    std::string moveLeftKey = "4";
    std::string moveRightKey = "6";
    std::string moveForwardKey = "8";
    std::string moveBackwardKey = "2";
    std::string startTaskKey = "T";

    template <class V>
    void Fields(V& v) {
        v("switchOffInjuredUIKey", switchOffInjuredUIKey);
        v("switchOnInjuredUIKey", switchOnInjuredUIKey);
        v("switchOffAllUIKey", switchOffAllUIKey);
        v("switchOnAllUIKey", switchOnAllUIKey);
        v("addNewInjuredKey", addNewInjuredKey);
        v("showSimulatedJoyKey", showSimulatedJoyKey);
        v("showJoyKey", showJoyKey);
        v("zoomInKey", zoomInKey);
        v("zoomOutKey", zoomOutKey);
        v("moveLeftKey", moveLeftKey);
        v("moveRightKey", moveRightKey);
        v("moveForwardKey", moveForwardKey);
        v("moveBackwardKey", moveBackwardKey);
        v("startTaskKey", startTaskKey);
    }

    struct Binding {
        const std::string* key;
        Event<>* action;
    };
    // The fourteen (key, event) pairs, in the order of the fields above.
    std::array<Binding, 14> Bindings();
};

}  // namespace hl::game
