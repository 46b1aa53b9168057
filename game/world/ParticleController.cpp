#include "game/world/ParticleController.h"

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/world/ParticleObject.h"

namespace hl::game {
namespace {

// The effect type a template makes, read from its data so that finding the template of a type
// creates nothing. The loader has checked the prefab already; a root that is itself a prefab
// instance takes its components from that prefab. None when the root carries no ParticleObject.
ParticleType TemplateType(const Prefab& prefab) {
    const Json& root = prefab.Root();
    if (auto nested = root.find("prefab"); nested != root.end() && nested->is_string())
        return TemplateType(*prefab.Database().Load<Prefab>(nested->get<std::string>()));
    auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return ParticleType::None;
    for (const Json& c : *components) {
        if (c.value("kind", std::string()) != "ParticleObject") continue;
        auto fields = c.find("fields");
        if (fields == c.end() || !fields->is_object()) return ParticleType::None;
        return static_cast<ParticleType>(fields->value("particleType", 0));
    }
    return ParticleType::None;
}

}  // namespace

void ParticleController::OnCreated() {
    templateTypes.clear();
    for (const Prefab* prefab : particles) templateTypes.push_back(prefab ? TemplateType(*prefab) : ParticleType::None);
    // Wood and stone hits and puffs are what a busy camp plays; ore hits are made on demand.
    for (int round = 0; round < 5; ++round) {
        CreateParticle(ParticleType::HitWood);
        CreateParticle(ParticleType::HitStone);
        CreateParticle(ParticleType::Puff);
    }
}

void ParticleController::OnEnabled() { PlayParticleAction.Subscribe<&ParticleController::PlayParticle>(this); }

void ParticleController::OnDisabled() { PlayParticleAction.Unsubscribe<&ParticleController::PlayParticle>(this); }

void ParticleController::PlayParticle(Vec3 position, ParticleType type) {
    ParticleObject* effect = GetFreeParticle(type);
    if (!effect) return;
    effect->transform().SetPosition(position);
    effect->Play();
}

ParticleObject* ParticleController::GetFreeParticle(ParticleType type) {
    for (const Ref<ParticleObject>& ref : particleObjects) {
        ParticleObject* effect = ref.Get();
        if (effect && effect->Type() == type && !effect->IsBusy()) return effect;
    }
    return CreateParticle(type);
}

ParticleObject* ParticleController::CreateParticle(ParticleType type) {
    for (std::size_t i = 0; i < particles.size() && i < templateTypes.size(); ++i) {
        if (!particles[i] || templateTypes[i] != type) continue;
        GameObject* object = Instantiate(scene(), *particles[i], &gameObject());
        auto* effect = object->GetComponent<ParticleObject>();
        if (!effect) {
            scene().DestroyImmediate(object);
            break;
        }
        particleObjects.emplace_back(effect);
        return effect;
    }
    log::Error("world", "no particle template of type " + std::to_string(static_cast<int>(type)) + " under \"" +
                            gameObject().Path() + "\"");
    return nullptr;
}

}  // namespace hl::game
