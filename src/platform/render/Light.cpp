/*
 * Keeps the enabled lights in one shared list, in enabling order. OnEnable appends and OnDisable
 * erases, so when the front light is disabled Main moves on to the next one, and a light enabled
 * again goes to the back.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"

namespace platform {

namespace {

std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Light* Light::Main() {
    return Lights().empty() ? nullptr : Lights().front();
}

void Light::OnEnable() {
    Lights().push_back(this);
}

void Light::OnDisable() {
    auto& list = Lights();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

REGISTER_COMPONENT(Light, field("color", &Light::color), field("intensity", &Light::intensity),
                   field("ambient", &Light::ambient));
REGISTER_ENGINE_STATICS(Lights());

}  // namespace platform
