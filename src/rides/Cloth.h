#pragma once
// The rustle of cloth when a collision begins, unless it still sounds.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class Cloth : public platform::Script {
  public:
    platform::Ref<platform::AudioSource> cloth;

    void OnCollisionEnter(const platform::Collision& collision) override;
};
