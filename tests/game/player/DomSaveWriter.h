#pragma once
// The save writer as it was before the text was written straight from the fields: every field
// becomes a node of a JSON tree, which the library then dumps. The game's writer must give the
// very same characters for every record; the tests and the save reader's fuzz target hold it to
// that.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "game/player/Player.h"
#include "game/player/SaveFormat.h"
#include "game/player/SaveShapes.h"

namespace hl::game::testing {

class DomSaveWriter {
public:
    using Json = nlohmann::ordered_json;

    static std::string Write(const Player& player) { return RecordValue(player, false).dump(); }

    DomSaveWriter(Json& out, bool zeroed) : out_(out), zeroed_(zeroed) {}

    template <class T>
    void operator()(const char* name, T& field) {
        out_[SaveKey(name)] = Value(field);
    }

private:
    template <class T>
    Json Value(const T& field) const {
        using namespace save_shapes;
        if constexpr (std::is_same_v<T, bool>) {
            return zeroed_ ? false : field;
        } else if constexpr (std::is_enum_v<T>) {
            return zeroed_ ? 0 : static_cast<std::int32_t>(field);
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>) {
            return zeroed_ ? T{0} : field;
        } else if constexpr (std::is_same_v<T, float>) {
            return zeroed_ ? 0.0 : ShortestDouble(field);
        } else if constexpr (std::is_same_v<T, Vec3>) {
            Json v = Json::object();
            v["x"] = zeroed_ ? 0.0 : ShortestDouble(field.x);
            v["y"] = zeroed_ ? 0.0 : ShortestDouble(field.y);
            v["z"] = zeroed_ ? 0.0 : ShortestDouble(field.z);
            return v;
        } else if constexpr (IsShared<T>::value) {
            using R = typename T::element_type;
            if (field && !zeroed_) return RecordValue(*field, false);
            R blank;
            return RecordValue(blank, true);
        } else if constexpr (IsSequence<T>::value) {
            Json list = Json::array();
            if (!zeroed_)
                for (const auto& element : field) list.push_back(Value(element));
            return list;
        } else {
            return RecordValue(field, zeroed_);
        }
    }

    template <class R>
    static Json RecordValue(const R& record, bool zeroed) {
        Json object = Json::object();
        DomSaveWriter writer(object, zeroed);
        const_cast<R&>(record).Fields(writer);
        return object;
    }

    Json& out_;
    bool zeroed_;
};

}  // namespace hl::game::testing
