// The save text written straight from the records' field lists, with no tree in between: each
// field appends its key and value to one growing string. The text is the one a JSON library
// dumps for the same members (compact, members in field order, its float form), so saves of
// earlier builds compare equal to new ones and unchanged camps are not written again.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "game/player/SaveFormat.h"
#include "game/player/SaveShapes.h"

namespace hl::game {
namespace {

using namespace save_shapes;

void AppendInteger(std::string& out, std::int64_t value) {
    char text[24];
    auto written = std::to_chars(text, text + sizeof text, value);
    out.append(text, written.ptr);
}

// The JSON library's own shortest form of a double (Grisu2, then "%g"-like layout with ".0" on
// whole numbers), so a float reads and prints as it always has.
void AppendDouble(std::string& out, double value) {
    char text[64];
    char* end = nlohmann::detail::to_chars(text, text + sizeof text, value);
    out.append(text, end);
}

void AppendKey(std::string& out, std::string_view name) {
    // Field names are plain identifiers: nothing in them needs escaping.
    out += '"';
    if (name == "IsRateUs" || name == "value") {
        out += name;
    } else {
        out += '<';
        out += name;
        out += ">k__BackingField";
    }
    out += "\":";
}

class SaveTextWriter {
public:
    // zeroed: write every field as zero whatever it holds (the form of an absent record).
    SaveTextWriter(std::string& out, bool zeroed) : out_(out), zeroed_(zeroed) {}

    template <class T>
    void operator()(const char* name, T& field) {
        if (!first_) out_ += ',';
        first_ = false;
        AppendKey(out_, name);
        Value(out_, field, zeroed_);
    }

    template <class R>
    static void WriteRecord(std::string& out, const R& record, bool zeroed) {
        out += '{';
        SaveTextWriter writer(out, zeroed);
        // Fields() is the one list of saved fields; the writer only reads through it.
        const_cast<R&>(record).Fields(writer);
        out += '}';
    }

private:
    template <class T>
    static void Value(std::string& out, const T& field, bool zeroed) {
        if constexpr (std::is_same_v<T, bool>) {
            out += (!zeroed && field) ? "true" : "false";
        } else if constexpr (std::is_enum_v<T>) {
            AppendInteger(out, zeroed ? 0 : static_cast<std::int32_t>(field));
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>) {
            AppendInteger(out, zeroed ? 0 : field);
        } else if constexpr (std::is_same_v<T, float>) {
            AppendDouble(out, zeroed ? 0.0 : ShortestDouble(field));
        } else if constexpr (std::is_same_v<T, Vec3>) {
            out += "{\"x\":";
            AppendDouble(out, zeroed ? 0.0 : ShortestDouble(field.x));
            out += ",\"y\":";
            AppendDouble(out, zeroed ? 0.0 : ShortestDouble(field.y));
            out += ",\"z\":";
            AppendDouble(out, zeroed ? 0.0 : ShortestDouble(field.z));
            out += '}';
        } else if constexpr (IsShared<T>::value) {
            using R = typename T::element_type;
            if (field && !zeroed) return WriteRecord(out, *field, false);
            R blank;
            WriteRecord(out, blank, true);
        } else if constexpr (IsSequence<T>::value) {
            out += '[';
            if (!zeroed) {
                bool first = true;
                for (const auto& element : field) {
                    if (!first) out += ',';
                    first = false;
                    Value(out, element, false);
                }
            }
            out += ']';
        } else if constexpr (Record<T>) {
            WriteRecord(out, field, zeroed);
        } else {
            static_assert(sizeof(T) == 0, "the save has no form for this field type");
        }
    }

    std::string& out_;
    bool zeroed_;
    bool first_ = true;
};

}  // namespace

std::string WritePlayerSave(const Player& player) {
    std::string text;
    WritePlayerSave(player, text);
    return text;
}

void WritePlayerSave(const Player& player, std::string& text) {
    text.clear();
    // About 580 bytes per survivor and 2 KB for the rest; one allocation for a real camp.
    text.reserve(2048 + 600 * player.Injureds().size());
    SaveTextWriter::WriteRecord(text, player, false);
}

}  // namespace hl::game
