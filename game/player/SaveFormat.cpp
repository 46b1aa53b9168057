#include "game/player/SaveFormat.h"

#include "game/player/CampCounts.h"
#include "game/player/SaveCheckingReader.h"
#include "game/player/SaveTextReader.h"

namespace hl::game {

std::string SaveKey(std::string_view fieldName) {
    // The two plain fields of the record keep their names; everything else is a property.
    if (fieldName == "IsRateUs" || fieldName == "value") return std::string(fieldName);
    std::string key;
    key.reserve(fieldName.size() + 18);
    key += '<';
    key += fieldName;
    key += ">k__BackingField";
    return key;
}

PlayerReadResult ReadPlayerSave(std::string_view text) {
    // Nearly every text is one the game wrote: read it in one pass. Only a text that needs a
    // repair or cannot be read goes through the reader that names places.
    if (text.size() <= kMaxSaveTextBytes) {
        if (std::unique_ptr<Player> player = ReadPlainPlayerSave(text)) {
            PlayerReadResult result;
            RepairRecordCounts(*player, result.repairs);
            result.player = std::move(player);
            return result;
        }
    }
    return ReadPlayerSaveChecked(text);
}

}  // namespace hl::game
