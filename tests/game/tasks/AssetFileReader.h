#pragma once
// Test helper: reads a data asset file of the form {"kind": K, "fields": {...}} into a C++
// asset through its Fields list, with the loader's rules that matter here: missing fields keep
// the C++ defaults, unknown fields and a wrong kind are errors naming the JSON path.
// Enough for bool, numbers, strings, enums, lists and nested records.
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace hl::game::testing {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

struct FieldsProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
void ReadValue(const nlohmann::json& json, T& out, const std::string& path);

template <class T>
void ReadRecord(const nlohmann::json& json, T& record, const std::string& path) {
    if (!json.is_object()) throw std::runtime_error(path + ": expected an object");
    std::set<std::string> known;
    auto visit = [&](const char* name, auto& field) {
        known.insert(name);
        if (auto it = json.find(name); it != json.end()) ReadValue(*it, field, path + "/" + name);
    };
    record.Fields(visit);
    for (const auto& [key, value] : json.items()) {
        if (!known.contains(key)) throw std::runtime_error(path + ": unknown field \"" + key + "\"");
    }
}

template <class T>
void ReadValue(const nlohmann::json& json, T& out, const std::string& path) {
    if constexpr (IsVector<T>::value) {
        if (!json.is_array()) throw std::runtime_error(path + ": expected a list");
        out.clear();
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{};
            ReadValue(json[i], element, path + "/" + std::to_string(i));
            out.push_back(std::move(element));
        }
    } else if constexpr (requires(T & t, FieldsProbe & p) { t.Fields(p); }) {
        ReadRecord(json, out, path);
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(json.get<std::underlying_type_t<T>>());
    } else {
        out = json.get<T>();
    }
}

template <class Asset>
void LoadAssetFile(const std::string& file, const std::string& kind, Asset& asset) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file + ": cannot open");
    const nlohmann::json json = nlohmann::json::parse(in);
    if (json.value("kind", std::string()) != kind) throw std::runtime_error(file + ": kind is not " + kind);
    for (const auto& [key, value] : json.items()) {
        if (key != "kind" && key != "fields") throw std::runtime_error(file + ": unknown member \"" + key + "\"");
    }
    ReadRecord(json.at("fields"), asset, file + ": /fields");
}

inline std::string SourceData(const std::string& relative) { return std::string(HEARTHLINE_SOURCE_DATA_DIR) + "/" + relative; }

}  // namespace hl::game::testing
