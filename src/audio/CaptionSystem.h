#pragma once
// Captions for voices and big sounds ("T-rex roars"), shown while the
// preference "Captions" is 1 (0, off, unless the player turns them on in the
// menu's settings). A caption appears when a source starts a clip that has
// one and the player can hear it, in the language stored under "Language",
// and stays while the sound lasts (2 to 6 s). It is interface text the
// system places itself, so the renderer draws it like any other: a band near
// the bottom of the view on the flat screen; in VR a panel in the world two
// metres ahead and a little below the gaze, following the head smoothly.
// Traced as `caption` {text}.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
class AudioSource;
class AudioClip;
class Text;
}  // namespace platform

class CaptionSystem final : public platform::EngineSystem {
  public:
    static constexpr const char* kPreference = "Captions";

    CaptionSystem();
    ~CaptionSystem() override;
    CaptionSystem(const CaptionSystem&) = delete;
    CaptionSystem& operator=(const CaptionSystem&) = delete;

    // Before the renderer draws (its stage runs later in the frame).
    int Order() const override { return 50; }
    void Draw() override;

    // Whether captions are on (the preference), and turning them on or off.
    static bool On();
    static void SetOn(bool on);
    // The captions showing now, oldest first.
    std::vector<std::string> Showing() const;

  private:
    struct Line {
        std::string text;
        double until = 0.0;  // scaled seconds
    };
    void Heard(platform::AudioSource& source, const platform::AudioClip& clip);
    void Place(bool vr, double dt);
    void Build(bool vr);

    std::vector<Line> lines_;
    platform::Ref<platform::SceneObject> root_;
    platform::Ref<platform::Text> text_;
    bool builtForVR_ = false;
    bool placed_ = false;
    double lastTime_ = 0.0;
    int token_ = 0;
};
