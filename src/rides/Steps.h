#pragma once
// A trigger volume that sounds its own audio source on every contact,
// starting it over when it plays.
#include "platform/core/Script.h"

class Steps : public platform::Script {
  public:
    void OnTriggerEnter(platform::Collider& other) override;
};
