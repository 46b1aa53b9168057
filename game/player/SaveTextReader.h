#pragma once
// The plain save reader: reads a save text straight into a new Player, one pass over the
// characters with the records' field lists, building no JSON tree, no key and no place string.
// It takes only texts that read without a single repair: JSON white space anywhere, members in
// any order, each known member at most once, every value of its field's type and within its
// range. Anything else (an unknown or doubled member, a value to repair, text that is not JSON,
// an escape in a key, a byte-order mark) makes it answer null, and the checking reader
// (SaveCheckingReader.h), which names the place of every repair, reads the text instead. So
// whatever it takes reads to the same Player as the checking reader would make of it.
#include <memory>
#include <string_view>

#include "game/player/Player.h"

namespace hl::game {

// The Player of a text that needs no repair of its fields, or null. The record's own counts
// (CampCounts.h) are not looked at here.
std::unique_ptr<Player> ReadPlainPlayerSave(std::string_view text);

}  // namespace hl::game
