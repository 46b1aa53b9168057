#pragma once
// The click and the short buzz every button of the game panel and its cards gives.
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationController.h"

namespace hl::game {

inline constexpr int kButtonVibrationMs = 30;

inline void ClickSound() { SoundManager::RequestOnce(SoundType::ButtonClick); }
inline void ButtonBuzz() { VibrationController::Vibrate(kButtonVibrationMs); }

}  // namespace hl::game
