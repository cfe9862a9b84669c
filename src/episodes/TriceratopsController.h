#pragma once
// Stops the two triceratops bulls when the body named "TriceratopsS" enters
// the volume; the bulls ("TriceratopsSamiec", "TriceratopsSamiec1") are looked
// up at that moment.
#include "platform/core/Script.h"

class TriceratopsController : public platform::Script {
  public:
    void OnTriggerEnter(platform::Collider& other) override;
};
