#pragma once
// Panel switching: "show alone" shows every panel of a type and hides the rest, "show along"
// shows the first panel of a type and leaves the others as they are.
//
// Panels register once, when created, and stay registered for the life of the process. A panel
// whose object has been destroyed is skipped instead of being called through a dangling pointer
// (tests and tools load more than one scene per process).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/IInterfacePanel.h"

namespace hl::game {

class UIController : public Component {
public:
    struct RegisteredPanel {
        IInterfacePanel* panel;
        std::weak_ptr<const void> life;  // of the panel's component
        IInterfacePanel* Get() const { return life.expired() ? nullptr : panel; }
    };

    static inline Event<game::UIPanelType> ShowUIPanelAloneAction;
    static inline Event<game::UIPanelType> ShowUIPanelAlongAction;

    static std::vector<RegisteredPanel>& InterfacePanels();
    // Adds a panel; `owner` is the component that implements it.
    static void RegisterPanel(IInterfacePanel* panel, const Component& owner);

    void OnEnabled() override;
    void OnDisabled() override;

    void ShowPanelAlone(game::UIPanelType type);
    void ShowPanelAlong(game::UIPanelType type);

    template <class V>
    void Fields(V&) {}
};

}  // namespace hl::game
