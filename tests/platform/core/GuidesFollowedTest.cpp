// docs/adding-a-component.md and docs/adding-an-engine-system.md followed once:
// a component registered with a field, placed by a scene file, run by its
// module's system in the animation stage, one system per engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace {

class GuideSpinner;

class GuideSpinSystem final : public platform::EngineSystem {
  public:
    static GuideSpinSystem& Get() { return platform::Engine::Current().System<GuideSpinSystem>(); }
    static GuideSpinSystem* Find() {
        platform::Engine* engine = platform::Engine::TryCurrent();
        return engine ? engine->FindSystem<GuideSpinSystem>() : nullptr;
    }
    void Animate(double dt) override;

    std::vector<GuideSpinner*> spinners;
};

// Turns its object about y by `speed` degrees a second while enabled.
class GuideSpinner : public platform::Component {
  public:
    float speed = 0.0f;
    float turned = 0.0f;

  protected:
    void OnEnable() override { GuideSpinSystem::Get().spinners.push_back(this); }
    void OnDisable() override {
        if (auto* system = GuideSpinSystem::Find()) {
            std::erase(system->spinners, this);
        }
    }
};

void GuideSpinSystem::Animate(double dt) {
    for (size_t i = 0; i < spinners.size(); ++i) {
        spinners[i]->turned += spinners[i]->speed * static_cast<float>(dt);
    }
}

REGISTER_COMPONENT(GuideSpinner, field("speed", &GuideSpinner::speed));

TEST(GuidesFollowedTest, AComponentPlacedByASceneRunsInItsSystemOfItsOwnEngine) {
    testutil::TestWorld world(60.0);
    ASSERT_TRUE(world.LoadObjects(
        "Guide", {{{"name", "Top"}, {"components", {{{"type", "GuideSpinner"}, {"speed", 90}}}}}}));
    auto* spinner = platform::SceneObject::Find("Top")->GetComponent<GuideSpinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->speed, 90.0f) << "the field the scene set";
    const float before = spinner->turned;
    world.Step(60);
    EXPECT_NEAR(spinner->turned - before, 90.0f, 0.01f) << "a second of frames";

    // A second engine has a system of its own, which never runs the first's spinner.
    {
        testutil::TestWorld other;
        EXPECT_EQ(GuideSpinSystem::Find(), nullptr);
        other.Step(30);
    }
    world.Engine().MakeCurrent();
    spinner->SetEnabled(false);
    const float stopped = spinner->turned;
    world.Step(10);
    EXPECT_EQ(spinner->turned, stopped) << "a disabled component leaves its system";
}

}  // namespace
