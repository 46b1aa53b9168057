/*
 * Tracks where a read stands inside one JSON file and turns the references found there into assets
 * or deferred links. The guards from At push and pop segments on one path stack, which Where joins
 * into the pointer that errors and pending references carry. Asset paths go to the database at
 * once; object references only have their shape checked, then wait in the scope.
 */
#include "engine/assets/ReadContext.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentKinds.h"

namespace hl {

// Without an explicit table the database's own kinds are used; with neither, components_ stays
// null and KindNameOf has to allow for that.
ReadContext::ReadContext(std::string file, AssetDatabase* database, ObjectScope* scope, const ComponentKinds* components)
    : file_(std::move(file)),
      database_(database),
      scope_(scope),
      components_(components ? components : (database ? &database->Components() : nullptr)) {}

std::string ReadContext::Where() const {
    if (path_.empty()) return "/";
    std::string out;
    for (const std::string& segment : path_) out += "/" + segment;
    return out;
}

std::string ReadContext::EscapeKey(std::string_view key) {
    // JSON pointer escaping, so a key holding "/" cannot be mistaken for two steps.
    std::string out;
    // One pass over the input, so the "~" written for a "/" is not escaped again: "a/b~c" becomes
    // "a~1b~0c".
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Where() is evaluated before the throw unwinds the Step guards, so the error still names the full
// path.
void ReadContext::Fail(const std::string& problem) const { throw LoadError(file_, Where(), problem); }

void ReadContext::FailType(std::string_view expected, const Json& got) const {
    Fail("expected " + std::string(expected) + ", got " + DescribeJsonType(got));
}

DataAsset* ReadContext::AcquireAsset(const Json& value, std::type_index) {
    if (!value.is_string()) FailType("an asset path string (or null)", value);
    if (!database_) Fail("asset references cannot be resolved here (no asset database)");
    return database_->Acquire(value.get<std::string>(), file_, Where());
}

void ReadContext::DeferObjectRef(const Json& value, bool takesComponent, std::type_index wanted,
                                 ObjectRefAssign assign) {
    if (!value.is_object()) FailType("an object reference like {\"object\": \"Parent/Child\"} (or null)", value);
    if (!scope_) Fail("object references are only allowed in scenes and prefabs");
    for (auto it = value.begin(); it != value.end(); ++it) {
        // The guard lasts for one pass: errors in the loop point at the member, while Where()
        // further down names the reference itself.
        auto step = At(it.key());
        if (it.key() == "component" && !takesComponent)
            Fail("a reference to an object or a transform names no component");
        if (it.key() != "object" && it.key() != "component") Fail("unknown member \"" + it.key() + "\"");
        // Checked for both members here, so the get<std::string>() calls below cannot meet another
        // type.
        if (!it.value().is_string()) FailType("a string", it.value());
    }
    auto object = value.find("object");
    if (object == value.end()) Fail("missing \"object\" (the path of the referenced object)");
    auto component = value.find("component");
    // File and position are stored as text, because path_ will have moved on when the reference is
    // resolved.
    scope_->Defer(PendingObjectRef{file_, Where(), object->get<std::string>(),
                                   component == value.end() ? std::string() : component->get<std::string>(), wanted,
                                   std::move(assign)});
}

std::string ReadContext::KindNameOf(std::type_index type) const {
    if (components_)
        if (const ComponentKind* kind = components_->FindByType(type)) return kind->name;
    if (database_) return database_->KindNameOf(type);
    return "";
}

}  // namespace hl
