#pragma once
// Replaces the pending notifications by two fixed ones ("tit5" after 5 s,
// "tit10" after 10 s) each time the application goes to the background.
// Coming back changes nothing.
#include "platform/core/Script.h"

class NotificationTest : public platform::Script {
  public:
    void OnEnable() override;
    void OnApplicationPause(bool paused) override;
};
