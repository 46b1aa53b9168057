/*
 * Builds a scratch data folder by copying a source tree and then editing three JSON files in the
 * copy: the game parameters, the recipes and the world prefab. Each file is read whole into a JSON
 * tree, changed through references into that tree, and written back over itself. Lookups go
 * through helpers that throw when an expected member or object is absent, so a change in the
 * data's shape stops the run instead of leaving a number unscaled.
 */
#include "bench/support/WorkingCampData.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace hl::bench {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

ordered_json Read(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    return ordered_json::parse(in);
}

void Write(const fs::path& file, const ordered_json& json) {
    std::ofstream out(file, std::ios::trunc);
    out << json.dump(1);
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

// The check comes first because operator[] on a mutable object would insert a null member for a
// missing name. The result refers into the tree, so assigning to it edits the document.
ordered_json& Member(ordered_json& object, const char* name, const fs::path& file) {
    if (!object.is_object() || !object.contains(name))
        throw std::runtime_error(file.string() + ": no member \"" + name + "\" where the benchmark changes it");
    return object[name];
}

// Children without a name compare as empty and are passed over; the first match wins.
ordered_json& ChildNamed(ordered_json& parent, const std::string& name, const fs::path& file) {
    for (auto& child : Member(parent, "children", file))
        if (child.value("name", "") == name) return child;
    throw std::runtime_error(file.string() + ": no object \"" + name + "\"");
}

// The search resumes after the inserted text, so a replacement that contains `from` is not matched
// again. `from` must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A copy of a node `shift` away under a name of its own; the node's references to its own parts
// are paths from the world's root, so they are renamed with it.
ordered_json ShiftedCopy(const ordered_json& node, const std::string& suffix, float dx, float dz) {
    const std::string name = node.at("name").get<std::string>();
    std::string text = node.dump();
    // The slash here and the closing quote below end the name, so copying Tree1 turns
    // "Nodes/Tree1/..." into "Nodes/Tree1b/..." but leaves "Nodes/Tree10/..." alone.
    ReplaceAll(text, "\"Nodes/" + name + "/", "\"Nodes/" + name + suffix + "/");
    ReplaceAll(text, "\"Nodes/" + name + "\"", "\"Nodes/" + name + suffix + "\"");
    ordered_json copy = ordered_json::parse(text);
    copy["name"] = name + suffix;
    auto& position = copy["transform"]["position"];
    position[0] = position[0].get<float>() + dx;
    position[2] = position[2].get<float>() + dz;
    return copy;
}

struct Site {
    const char* prefix;  // the nodes copied: those whose name starts with it and goes on with a digit
    float dx, dz;        // world units, clear of the buildings and the first site
};
// A second grove beside the near one, a second quarry and a second mine.
constexpr Site kSites[] = {{"Tree", 6.0f, -5.0f}, {"Stone", 12.0f, 2.0f}, {"Ore", 7.0f, 4.0f}};

// With prefix Tree, Tree12 matches but Tree and TreeHouse do not. The cast keeps isdigit defined
// for negative char values.
bool IsOfSite(const std::string& name, const char* prefix) {
    const std::string p = prefix;
    return name.size() > p.size() && name.compare(0, p.size(), p) == 0 && std::isdigit(static_cast<unsigned char>(name[p.size()]));
}

}  // namespace

void WriteWorkingCampData(const fs::path& sourceData, const fs::path& folder, const WorkingCampScale& scale) {
    fs::create_directories(folder.parent_path());
    // No overwrite option is given, so a file already present in the folder makes the copy throw.
    fs::copy(sourceData, folder, fs::copy_options::recursive);

    const fs::path config = folder / "config/game_storage.json";
    ordered_json storage = Read(config);
    auto& parameters = Member(Member(storage, "fields", config), "gameBaseParameters", config);
    Member(parameters, "MaxBusyInjured", config) = scale.maxBusyInjured;
    Member(parameters, "WarehouseKeepers", config) = 0;
    Write(config, storage);

    const fs::path recipesFile = folder / "catalogues/recipes.json";
    ordered_json recipes = Read(recipesFile);
    for (auto& recipe : Member(Member(recipes, "fields", recipesFile), "recipes", recipesFile)) {
        auto& points = Member(recipe, "ConstructionPoint", recipesFile);
        points = points.get<int>() * scale.recipeFactor;
        for (auto& unit : Member(recipe, "NecessaryResorces", recipesFile)) {
            auto& count = Member(unit, "ResourceCount", recipesFile);
            count = count.get<int>() * scale.recipeFactor;
        }
    }
    Write(recipesFile, recipes);

    const fs::path worldFile = folder / "prefabs/camp_world.json";
    ordered_json world = Read(worldFile);
    ordered_json& nodes = Member(ChildNamed(Member(world, "root", worldFile), "Nodes", worldFile), "children", worldFile);
    // Copies wait here because appending to `nodes` inside the loop could invalidate its iterators
    // and the `node` reference.
    ordered_json copies = ordered_json::array();
    for (auto& node : nodes) {
        for (auto& component : Member(node, "components", worldFile)) {
            if (component.value("kind", "") != "ResourceController") continue;
            auto& count = Member(Member(component, "fields", worldFile), "resourceCount", worldFile);
            // Scaled before the node is copied below, so the copy carries the multiplied count
            // too: 10 units at factor 20 give 200 in each.
            count = count.get<int>() * scale.nodeFactor;
        }
        const std::string name = node.at("name").get<std::string>();
        for (const Site& site : kSites)
            if (IsOfSite(name, site.prefix)) copies.push_back(ShiftedCopy(node, "b", site.dx, site.dz));
    }
    for (auto& copy : copies) nodes.push_back(std::move(copy));
    Write(worldFile, world);
}

}  // namespace hl::bench
