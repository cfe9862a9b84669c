#pragma once
// The audio share of frame step 9: brings every enabled source to the
// present (ending clips whose time is up, wrapping loops) and reports volume
// changes to the trace. Sources join in OnEnable and leave in OnDisable.
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class AudioSource;

class AudioSystem final : public EngineSystem {
  public:
    void Animate(double dt) override;

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    const std::vector<AudioSource*>& Sources() const { return sources_; }

    static AudioSystem& Get() { return Engine::Current().System<AudioSystem>(); }
    static AudioSystem* Find();

  private:
    void Compact();
    std::vector<AudioSource*> sources_;
    bool dirty_ = false;
    bool iterating_ = false;
};

}  // namespace platform
