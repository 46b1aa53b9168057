#pragma once
// The interface of every full-screen panel.
#include "game/core/Types.h"

namespace hl::game {

class IInterfacePanel {
public:
    virtual ~IInterfacePanel() = default;
    virtual game::UIPanelType UIPanelType() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Registers the panel with the panel switcher; panels call it when they are created.
    virtual void Init() = 0;
};

}  // namespace hl::game
