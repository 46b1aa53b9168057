#pragma once
// Test helper: reads an animator controller file ({"kind": "AnimatorController", "fields": ...})
// into the asset through its Fields lists, then lets the asset finish loading (OnLoaded builds
// it). Enough of the loader's rules to trust the shipped files: unknown members and wrong value
// types are errors naming the JSON path; missing members keep their defaults.
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace hl::testing {

template <class T>
void ReadJsonValue(const nlohmann::json& json, T& out, const std::string& path);

template <class T>
void ReadJsonRecord(const nlohmann::json& json, T& record, const std::string& path) {
    if (!json.is_object()) throw std::runtime_error(path + ": expected an object");
    std::set<std::string, std::less<>> known;
    auto visit = [&](std::string_view name, auto& field) {
        known.emplace(name);
        if (auto it = json.find(name); it != json.end()) ReadJsonValue(*it, field, path + "/" + std::string(name));
    };
    record.Fields(visit);
    for (const auto& [key, value] : json.items())
        if (!known.contains(key)) throw std::runtime_error(path + ": unknown field \"" + key + "\"");
}

template <class T>
void ReadJsonValue(const nlohmann::json& json, T& out, const std::string& path) {
    if constexpr (requires {
                      typename T::value_type;
                      out.push_back(typename T::value_type{});
                  } &&
                  !std::is_same_v<T, std::string>) {
        if (!json.is_array()) throw std::runtime_error(path + ": expected a list");
        out.clear();
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{};
            ReadJsonValue(json[i], element, path + "/" + std::to_string(i));
            out.push_back(std::move(element));
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) throw std::runtime_error(path + ": expected a string");
        out = json.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) throw std::runtime_error(path + ": expected true or false");
        out = json.get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!json.is_number()) throw std::runtime_error(path + ": expected a number");
        out = json.get<T>();
    } else {
        ReadJsonRecord(json, out, path);
    }
}

// `relativePath` is what errors call the file, as the asset database would ("animation/x.json").
inline void LoadControllerFile(const std::string& fullPath, const std::string& relativePath,
                               AnimatorController& controller) {
    std::ifstream in(fullPath);
    if (!in) throw std::runtime_error(relativePath + ": cannot open " + fullPath);
    const nlohmann::json json = nlohmann::json::parse(in);
    if (json.value("kind", std::string()) != "AnimatorController")
        throw std::runtime_error(relativePath + ": /kind: not an AnimatorController");
    for (const auto& [key, value] : json.items())
        if (key != "kind" && key != "fields")
            throw std::runtime_error(relativePath + ": unknown member \"" + key + "\"");
    ReadJsonRecord(json.at("fields"), controller, relativePath + ": /fields");
    controller.SetAssetPath(relativePath);
    controller.OnLoaded();
}

}  // namespace hl::testing
