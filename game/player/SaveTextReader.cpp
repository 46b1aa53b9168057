#include "game/player/SaveTextReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "game/player/SaveShapes.h"

namespace hl::game {
namespace {

using namespace save_shapes;

// Whether `key` is the saved key of the field `name` (see SaveKey), compared in place.
bool KeyNames(std::string_view key, std::string_view name) {
    constexpr std::string_view kBacking = ">k__BackingField";
    const bool plainName = name == "IsRateUs" || name == "value";
    if (!key.empty() && key.front() == '<')
        return !plainName && key.size() == name.size() + 1 + kBacking.size() && key.substr(1, name.size()) == name &&
               key.substr(1 + name.size()) == kBacking;
    return plainName && key == name;
}

struct FieldCounter {
    int count = 0;
    template <class T>
    void operator()(const char*, T&) {
        ++count;
    }
};

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool ReadDocument(Player& player) {
        if (!ReadRecord(player)) return false;
        SkipSpace();
        return p_ == end_;
    }

    template <class R>
    bool ReadRecord(R& record) {
        if (!Take('{')) return false;
        // A record missing a member is damage the checking reader names; it is never plain.
        if (Take('}')) return FieldCount(record) == 0;
        std::uint64_t seen = 0;
        int next = 0;  // the field expected next: the game writes them in field order
        do {
            std::string_view key;
            if (!Key(key)) return false;
            MemberVisitor hinted{*this, key, next};
            record.Fields(hinted);
            int index = hinted.matched;
            if (index < 0 && hinted.ok) {
                MemberVisitor any{*this, key, -1};
                record.Fields(any);
                if (!any.ok) return false;
                index = any.matched;
            }
            if (!hinted.ok || index < 0) return false;  // a bad value, or a member the record lacks
            // A member named twice counts once in a JSON tree (the last one); leave that to the
            // checking reader rather than read both.
            const std::uint64_t bit = std::uint64_t{1} << index;
            if (seen & bit) return false;
            seen |= bit;
            next = index + 1;
        } while (Take(','));
        return Take('}') && seen == (std::uint64_t{1} << FieldCount(record)) - 1;
    }

private:
    template <class R>
    static int FieldCount(R& record) {
        FieldCounter counter;
        record.Fields(counter);
        return counter.count;
    }

    // Finds the field a key names and reads its value. `only` >= 0 looks at that field alone.
    // A doubled member is read twice before it is noticed; the text then goes to the checking
    // reader, which starts over from a new Player.
    struct MemberVisitor {
        PlainReader& reader;
        std::string_view key;
        int only;
        int index = 0;
        int matched = -1;
        bool ok = true;

        template <class T>
        void operator()(const char* name, T& field) {
            const int at = index++;
            if (matched >= 0 || (only >= 0 && at != only)) return;
            if (!KeyNames(key, name)) return;
            matched = at;
            ok = reader.Value(field, name);
        }
    };

    template <class T>
    bool Value(T& field, std::string_view name) {
        if constexpr (std::is_same_v<T, bool>) {
            return Boolean(field);
        } else if constexpr (std::is_enum_v<T>) {
            std::int64_t n = 0;
            if (!Integer(n) || n < 0 || n > kEnumMax<T>) return false;
            field = static_cast<T>(n);
            return true;
        } else if constexpr (std::is_same_v<T, int>) {
            std::int64_t n = 0;
            if (!Integer(n)) return false;
            // Every range holds 1 to 10,000; only values outside it need their field's range.
            if (n < 1 || n > 10'000) {
                const IntegerRange range = RangeOf(name);
                if (n < range.least || n > range.most) return false;
            }
            field = static_cast<int>(n);
            return true;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            std::int64_t n = 0;
            if (!Integer(n) || n < 0) return false;
            field = n;
            return true;
        } else if constexpr (std::is_same_v<T, float>) {
            return Float(field);
        } else if constexpr (std::is_same_v<T, Vec3>) {
            return Vector(field);
        } else if constexpr (IsShared<T>::value) {
            auto record = std::make_shared<typename T::element_type>();
            if (!ReadRecord(*record)) return false;
            field = std::move(record);
            return true;
        } else if constexpr (IsSequence<T>::value) {
            if (!Take('[')) return false;
            const std::size_t most = name == "Injureds" ? kMaxSavedSurvivors : kMaxSavedListLength;
            T list;
            if (!Take(']')) {
                do {
                    if (list.size() == most) return false;
                    auto& element = list.emplace_back();
                    if (!Value(element, name)) return false;
                } while (Take(','));
                if (!Take(']')) return false;
            }
            field = std::move(list);
            return true;
        } else if constexpr (Record<T>) {
            return ReadRecord(field);
        } else {
            static_assert(sizeof(T) == 0, "the save has no form for this field type");
        }
    }

    bool Vector(Vec3& v) {
        if (!Take('{')) return false;
        if (Take('}')) return false;
        unsigned seen = 0;
        do {
            std::string_view key;
            if (!Key(key) || key.size() != 1 || key[0] < 'x' || key[0] > 'z') return false;
            const int axis = key[0] - 'x';
            if (seen & (1u << axis)) return false;
            seen |= 1u << axis;
            if (!Float(v[axis])) return false;
        } while (Take(','));
        return Take('}') && seen == 7u;
    }

    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool Take(char c) {
        SkipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    // A key of printable ASCII without escapes, and its colon.
    bool Key(std::string_view& key) {
        if (!Take('"')) return false;
        const char* start = p_;
        while (p_ != end_ && *p_ != '"') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c == '\\' || c >= 0x7f) return false;
            ++p_;
        }
        if (p_ == end_) return false;
        key = std::string_view(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return Take(':');
    }

    bool Boolean(bool& out) {
        SkipSpace();
        auto rest = static_cast<std::size_t>(end_ - p_);
        if (rest >= 4 && std::memcmp(p_, "true", 4) == 0) {
            p_ += 4;
            out = true;
            return true;
        }
        if (rest >= 5 && std::memcmp(p_, "false", 5) == 0) {
            p_ += 5;
            out = false;
            return true;
        }
        return false;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // One JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool NumberToken(std::string_view& token, bool& whole) {
        SkipSpace();
        const char* start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !IsDigit(*p_)) return false;
        if (*p_++ != '0')
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        token = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return true;
    }

    // A whole number within 64 bits; a fraction or exponent is not one (the JSON tree keeps those
    // as doubles, which the checking reader refuses for an integer field).
    bool Integer(std::int64_t& out) {
        std::string_view token;
        bool whole = false;
        if (!NumberToken(token, whole) || !whole) return false;
        auto parsed = std::from_chars(token.data(), token.data() + token.size(), out);
        return parsed.ec == std::errc() && parsed.ptr == token.data() + token.size();
    }

    bool Float(float& out) {
        std::string_view token;
        bool whole = false;
        if (!NumberToken(token, whole)) return false;
        double d = 0.0;
        if (whole) {
            // The JSON tree holds a whole number as an integer and converts it: "-0" is 0, not -0.
            std::int64_t n = 0;
            auto parsed = std::from_chars(token.data(), token.data() + token.size(), n);
            if (parsed.ec != std::errc() || parsed.ptr != token.data() + token.size()) return false;
            d = static_cast<double>(n);
        } else {
            auto parsed = std::from_chars(token.data(), token.data() + token.size(), d);
            if (parsed.ec != std::errc() || parsed.ptr != token.data() + token.size()) return false;
        }
        // The shortest text of the largest float reads as a double a little above it, which
        // still rounds to that float; only from half a step beyond does it become infinite.
        const double beyondFloat = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
        if (!std::isfinite(d) || std::fabs(d) >= beyondFloat) return false;
        out = static_cast<float>(d);
        return true;
    }

    const char* p_;
    const char* end_;
};

}  // namespace

std::unique_ptr<Player> ReadPlainPlayerSave(std::string_view text) {
    auto player = std::make_unique<Player>();
    PlainReader reader(text);
    if (!reader.ReadDocument(*player)) return nullptr;
    return player;
}

}  // namespace hl::game
