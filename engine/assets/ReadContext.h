#pragma once
// ReadContext: what a field reader needs besides the JSON value — which file it reads and where in
// it (for errors), the asset database (for asset references) and the object scope (for object
// references). One context reads one file; it is cheap and lives on the stack.
#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/LoadError.h"
#include "engine/assets/ObjectScope.h"

namespace hl {

class AssetDatabase;
class ComponentKinds;
class DataAsset;

class ReadContext {
public:
    // `file` is what errors call the file. Without a database, asset references are errors; without
    // a scope, object references are errors (data assets cannot point into a scene).
    explicit ReadContext(std::string file, AssetDatabase* database = nullptr, ObjectScope* scope = nullptr,
                         const ComponentKinds* components = nullptr);

    const std::string& File() const { return file_; }
    // JSON pointer of the value being read; "/" at the top.
    std::string Where() const;
    AssetDatabase* Database() const { return database_; }
    const ComponentKinds* Components() const { return components_; }
    ObjectScope* Scope() const { return scope_; }

    // Steps into a member or an element for as long as the guard lives.
    class Step {
    public:
        Step(ReadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.path_.push_back(std::move(segment)); }
        ~Step() { ctx_.path_.pop_back(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        ReadContext& ctx_;
    };
    [[nodiscard]] Step At(std::string_view key) { return Step(*this, EscapeKey(key)); }
    [[nodiscard]] Step At(std::size_t index) { return Step(*this, std::to_string(index)); }

    // Throws LoadError at the current place.
    [[noreturn]] void Fail(const std::string& problem) const;
    // "expected <what>, got <the value's type>"
    [[noreturn]] void FailType(std::string_view expected, const Json& got) const;

    // The asset a path string names, loaded on demand (possibly not yet filled in: cycles).
    // `wanted` names the C++ type the field holds, for the wrong-kind message.
    DataAsset* AcquireAsset(const Json& value, std::type_index wanted);
    // Checks the shape of {"object": "A/B", "component": "Kind"} and records it in the scope.
    // `takesComponent` is false for GameObject and Transform fields.
    void DeferObjectRef(const Json& value, bool takesComponent, std::type_index wanted, ObjectRefAssign assign);

    // Kind name of a registered component or asset type, or "" (for messages).
    std::string KindNameOf(std::type_index type) const;

private:
    static std::string EscapeKey(std::string_view key);

    std::string file_;
    AssetDatabase* database_;
    ObjectScope* scope_;
    const ComponentKinds* components_;
    std::vector<std::string> path_;
};

}  // namespace hl
