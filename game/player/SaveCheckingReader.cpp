// The reader that looks at every member: it parses the text into a JSON tree, walks the
// records' field lists over it and names the place of everything it repairs or refuses. The
// plain reader (SaveTextReader) hands it every text that is not plain.
#include "game/player/SaveCheckingReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/JsonReading.h"
#include "game/player/CampCounts.h"
#include "game/player/SaveFormat.h"
#include "game/player/SaveShapes.h"

namespace hl::game {
namespace {

using namespace save_shapes;
using Json = nlohmann::ordered_json;

// A refused value is quoted as a glance, never in full: it may be a string of megabytes or an
// array nested hundreds deep. Containers show their first level only, nested ones as [...] and
// {...}, and the walk stops once the excerpt is long enough.
constexpr std::size_t kShownLength = 40;

std::string QuotedExcerpt(const std::string& text) {
    std::string head = text.size() > kShownLength ? text.substr(0, kShownLength) : text;
    // A cut may fall inside a character; replace what no longer decodes rather than throw.
    return Json(head).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Glance(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::string: return QuotedExcerpt(value.get_ref<const std::string&>());
        case Json::value_t::array: return value.empty() ? "[]" : "[...]";
        case Json::value_t::object: return value.empty() ? "{}" : "{...}";
        default: return value.dump();  // a boolean or a number: short by nature
    }
}

std::string Shown(const Json& value) {
    if (!value.is_array() && !value.is_object()) return Glance(value);
    const bool isArray = value.is_array();
    std::string body(1, isArray ? '[' : '{');
    bool first = true;
    for (auto it = value.begin(); it != value.end() && body.size() <= kShownLength; ++it) {
        if (!first) body += ',';
        first = false;
        if (!isArray) body += QuotedExcerpt(it.key()) + ':';
        body += Glance(*it);
    }
    body += isArray ? ']' : '}';
    if (body.size() > kShownLength) body = body.substr(0, kShownLength - 3) + "...";
    return (isArray ? "an array " : "an object ") + body;
}

// Reads every member it knows into a new record. A member it cannot use keeps the new record's
// value (or is capped into its range) and the reader notes one repair line for it, so that a
// damaged field costs that field and never the whole camp.
class SaveReader {
public:
    SaveReader(const Json& object, std::string place, std::vector<std::string>& repairs,
               std::vector<std::string>& missing)
        : object_(object), place_(std::move(place)), repairs_(repairs), missing_(missing) {}

    template <class T>
    void operator()(const char* name, T& field) {
        std::string key = SaveKey(name);
        std::string place = place_.empty() ? key : place_ + "." + key;
        auto it = object_.find(key);
        // The game writes every member; one that is gone was lost or renamed by damage. It keeps
        // the new record's value, and the caller decides whether the camp may be trusted.
        if (it == object_.end()) return missing_.push_back(std::move(place));
        Read(*it, field, place, name);
    }

    template <class R>
    static void ReadRecord(const Json& value, R& record, const std::string& place, std::vector<std::string>& repairs,
                           std::vector<std::string>& missing) {
        if (!value.is_object()) return Kept(repairs, place, "an object", value);
        SaveReader reader(value, place, repairs, missing);
        record.Fields(reader);
    }

private:
    static void Kept(std::vector<std::string>& repairs, const std::string& place, const std::string& expected,
                     const Json& found) {
        repairs.push_back(place + ": expected " + expected + ", found " + Shown(found) + "; kept a new record's value");
    }

    template <class T>
    void Read(const Json& value, T& field, const std::string& place, std::string_view name) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) return Kept(repairs_, place, "true or false", value);
            field = value.get<bool>();
        } else if constexpr (std::is_enum_v<T>) {
            static_assert(kEnumMax<T> >= 0, "every saved enumeration needs its range");
            std::optional<std::int64_t> n = Integer(value);
            if (!n || *n < 0 || *n > kEnumMax<T>)
                return Kept(repairs_, place, "an enumeration number from 0 to " + std::to_string(kEnumMax<T>), value);
            field = static_cast<T>(*n);
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>) {
            std::optional<std::int64_t> n = Integer(value);
            if (!n) return Kept(repairs_, place, "an integer", value);
            const IntegerRange range = std::is_same_v<T, int> ? RangeOf(name) : IntegerRange{0, INT64_MAX};
            const std::int64_t capped = std::clamp(*n, range.least, range.most);
            if (capped != *n)
                repairs_.push_back(place + ": " + std::to_string(*n) + " is outside " + std::to_string(range.least) +
                                   " to " + std::to_string(range.most) + "; made it " + std::to_string(capped));
            field = static_cast<T>(capped);
        } else if constexpr (std::is_same_v<T, float>) {
            if (std::optional<float> f = Float(value)) field = *f;
            else Kept(repairs_, place, "a number within the range of a float", value);
        } else if constexpr (std::is_same_v<T, Vec3>) {
            if (!value.is_object()) return Kept(repairs_, place, "a vector object {x, y, z}", value);
            const char* axes[] = {"x", "y", "z"};
            for (int i = 0; i < 3; ++i) {
                auto it = value.find(axes[i]);
                if (it == value.end()) {
                    missing_.push_back(place + "." + axes[i]);
                    continue;
                }
                if (std::optional<float> f = Float(*it)) field[i] = *f;
                else Kept(repairs_, place + "." + axes[i], "a number within the range of a float", *it);
            }
        } else if constexpr (IsShared<T>::value) {
            auto record = std::make_shared<typename T::element_type>();
            ReadRecord(value, *record, place, repairs_, missing_);
            field = std::move(record);
        } else if constexpr (IsSequence<T>::value) {
            if (!value.is_array()) return Kept(repairs_, place, "an array", value);
            // Every survivor becomes a figure of dozens of scene objects, so their list has its
            // own, lower bound.
            const std::size_t most = name == "Injureds" ? kMaxSavedSurvivors : kMaxSavedListLength;
            std::size_t count = value.size();
            if (count > most) {
                repairs_.push_back(place + ": " + std::to_string(count) + " entries, more than the " +
                                   std::to_string(most) + " a save may hold; kept the first " + std::to_string(most));
                count = most;
            }
            T list;
            for (std::size_t i = 0; i < count; ++i) {
                auto& element = list.emplace_back();
                Read(value[i], element, place + "[" + std::to_string(i) + "]", name);
            }
            field = std::move(list);
        } else if constexpr (Record<T>) {
            ReadRecord(value, field, place, repairs_, missing_);
        } else {
            static_assert(sizeof(T) == 0, "the save has no form for this field type");
        }
    }

    static std::optional<std::int64_t> Integer(const Json& value) {
        if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
        if (value.is_number_unsigned()) {
            auto n = value.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(n);
        }
        return std::nullopt;
    }

    static std::optional<float> Float(const Json& value) {
        if (!value.is_number()) return std::nullopt;
        double d = value.get<double>();
        // The shortest text of the largest float reads as a double a little above it, which
        // still rounds to that float; only from half a step beyond does it become infinite.
        const double beyondFloat = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
        if (!std::isfinite(d) || std::fabs(d) >= beyondFloat) return std::nullopt;
        return static_cast<float>(d);
    }

    const Json& object_;
    std::string place_;
    std::vector<std::string>& repairs_;
    std::vector<std::string>& missing_;
};

}  // namespace

PlayerReadResult ReadPlayerSaveChecked(std::string_view text) {
    PlayerReadResult result;
    if (text.size() > kMaxSaveTextBytes) {
        result.error = "the text is " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(kMaxSaveTextBytes) + " a save may hold";
        return result;
    }
    hl::JsonParseResult parsed = hl::ParseJsonSafely(text);
    if (!parsed) {
        result.error = "not valid JSON at byte " + std::to_string(parsed.byte) + ": " + parsed.problem;
        return result;
    }
    const Json& document = parsed.value;
    if (!document.is_object()) {
        result.error = "(top): expected an object, found " + Shown(document);
        return result;
    }
    try {
        auto player = std::make_unique<Player>();
        SaveReader::ReadRecord(document, *player, "", result.repairs, result.missing);
        RepairRecordCounts(*player, result.repairs);
        result.player = std::move(player);
    } catch (const Json::exception& e) {
        // Every value's type is checked before it is taken; should one slip through, the text is
        // refused rather than the game stopped.
        result.repairs.clear();
        result.missing.clear();
        result.error = std::string("(top): ") + e.what();
    }
    return result;
}

}  // namespace hl::game
