/*
 * Reads and writes the field kinds that need no template. A reader notes each name a record's
 * Fields list asks for, then looks for leftover keys. Object references are cleared on reading and
 * set later by a callback handed to the context; on writing they become a path, relative to the
 * prefab root when there is one.
 */
#include "engine/assets/FieldCodec.h"

#include <algorithm>

#include "engine/assets/ComponentKinds.h"

namespace hl {

const Json* FieldReader::Member(std::string_view name) const {
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
}

void FieldReader::RejectUnknown() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (std::find(known_.begin(), known_.end(), it.key()) == known_.end()) {
            // Named so that it lives until Fail has run and the unknown key is part of the
            // reported place.
            auto step = ctx_.At(it.key());
            ctx_.Fail("unknown field \"" + it.key() + "\"");
        }
}

// Reads into a local array first, so a bad third number leaves the old colour untouched.
void FieldCodec<Color>::Read(const Json& v, Color& out, ReadContext& ctx) {
    float rgba[4];
    ReadFloats(v, ctx, rgba, 4);
    out = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

Json FieldCodec<Color>::Write(const Color& v, WriteContext&) {
    const float rgba[4] = {v.r, v.g, v.b, v.a};
    return WriteFloats(rgba, 4);
}

void FieldCodec<Quat>::Read(const Json& v, Quat& out, ReadContext& ctx) {
    Vec3 degrees;
    ReadFloats(v, ctx, &degrees.x, 3);
    out = QuatFromEuler(degrees);
}

Json FieldCodec<Quat>::Write(const Quat& v, WriteContext&) {
    Vec3 degrees = EulerFromQuat(v);
    return WriteFloats(&degrees.x, 3);
}

void FieldCodec<Ref<GameObject>>::Read(const Json& v, Ref<GameObject>& out, ReadContext& ctx) {
    out = nullptr;
    if (v.is_null()) return;
    // The callback keeps the field's address, so the field must not move or be destroyed before it
    // runs.
    ctx.DeferObjectRef(v, false, typeid(GameObject), [&out](GameObject& object, Component*) {
        out = &object;
        return true;
    });
}

Json FieldCodec<Ref<GameObject>>::Write(const Ref<GameObject>& v, WriteContext& ctx) {
    return ctx.ObjectRef(v.Get(), nullptr);
}

void FieldCodec<Ref<Transform>>::Read(const Json& v, Ref<Transform>& out, ReadContext& ctx) {
    out = nullptr;
    if (v.is_null()) return;
    ctx.DeferObjectRef(v, false, typeid(Transform), [&out](GameObject& object, Component*) {
        out = &object.transform();
        return true;
    });
}

Json FieldCodec<Ref<Transform>>::Write(const Ref<Transform>& v, WriteContext& ctx) {
    Transform* t = v.Get();
    return ctx.ObjectRef(t ? &t->gameObject() : nullptr, nullptr);
}

Json WriteContext::ObjectRef(const GameObject* object, const Component* component) const {
    if (!object) return nullptr;
    std::string path;
    if (refRoot_) {
        // Relative to the prefab root; "." names the root itself.
        const Transform* t = &object->transform();
        // Climbs towards the root, prepending names but leaving out the root's own: for B under A
        // under the root, path goes from "B" to "A/B". A null t means the root was never met.
        while (t && t != &refRoot_->transform()) {
            path = path.empty() ? t->gameObject().Name() : t->gameObject().Name() + "/" + path;
            t = t->Parent();
        }
        if (!t) path = object->Path();  // outside the prefab: fall back to the scene path
        else if (path.empty()) path = ".";
    } else {
        path = object->Path();
    }
    Json out = Json::object();
    out["object"] = path;
    // A component of an unregistered kind is left out, so the reference then names only the
    // object.
    if (component && components_)
        if (const ComponentKind* kind = components_->KindOf(*component)) out["component"] = kind->name;
    return out;
}

}  // namespace hl
