#include "platform/movers/detail/MoverSystem.h"

#include "platform/movers/FirstPersonController.h"
#include "platform/movers/NavigationAgent.h"

namespace platform::detail {

MoverSystem& MoverSystem::Get() {
    return Engine::Current().System<MoverSystem>();
}

MoverSystem* MoverSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindSystem<MoverSystem>() : nullptr;
}

void MoverSystem::Animate(double dt) {
    const float step = static_cast<float>(dt);
    // Indexes: a move never enables or disables a mover, but stay safe if
    // one ever does.
    for (size_t i = 0; i < controllers.size(); ++i) {
        controllers[i]->Step(step);
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        agents[i]->Step(step);
    }
}

}  // namespace platform::detail
