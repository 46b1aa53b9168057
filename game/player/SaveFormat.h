#pragma once
// The saved form of the Player: one compact JSON text, members in field declaration order.
//
// Keys: a field that the game treats as a property is stored as "<Name>k__BackingField"; the two
// plain fields, IsRateUs and the date's value, keep their own names. Enumerations are integers,
// an absent record (a survivor without a task) is written as that record with every field zero,
// floats are written in the shortest form that reads back to the same float, and the text never
// holds null.
//
// Reading starts from a new Player: a member that is present overwrites its field at any depth,
// a missing member keeps the new record's value (and is listed: the game never writes a text
// without one, so its absence is damage), and unknown members are ignored. Only a text
// that cannot be read at all is refused (not JSON, not an object at the top, absurdly large or
// deep). Everything else is repaired where the repair is plain, one line per repair: a value of
// the wrong JSON type or an unknown enumeration number keeps the new record's value, a count
// below zero or a stage, level or integer beyond its limit is capped, a list beyond its limit
// keeps its first entries, and the record's own counts are made to agree (CampCounts.h). See
// docs/saves.md.
//
// Both directions go straight between the text and the fields, without a JSON tree: the writer
// appends each member as it visits the field lists (SaveTextWriter.cpp), and the plain reader
// (SaveTextReader.h) reads every text that needs no repair in one pass. A text that needs a
// repair or is refused goes to the checking reader (SaveCheckingReader.h), which names the place
// of each.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/PlayerLimits.h"
#include "game/player/Player.h"

namespace hl::game {

// The key under which a field is stored.
std::string SaveKey(std::string_view fieldName);

// The save text of `player`: the same characters a JSON library's compact dump of these
// members gives.
std::string WritePlayerSave(const Player& player);
// The same text written over `text` (whose room is kept).
void WritePlayerSave(const Player& player, std::string& text);

struct PlayerReadResult {
    std::unique_ptr<Player> player;    // null when the text was refused
    std::string error;                 // "<place>: <what is wrong>" when refused
    std::vector<std::string> repairs;  // "<place>: <what was wrong>; <what was done>", in text order
    // Places of members the game always writes that the text lacks, in field order. Such a text
    // still reads (each takes a new record's value), but it is damaged: a lost or renamed key.
    std::vector<std::string> missing;
    explicit operator bool() const { return player != nullptr; }
};

// Reads a save text. Never throws for bad text; the result says why it was refused or what was
// repaired. Safe to call from any thread (it touches nothing but its own result).
PlayerReadResult ReadPlayerSave(std::string_view text);

}  // namespace hl::game
