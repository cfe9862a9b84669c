#pragma once
// Marks its object, at creation, to survive every later scene load.
#include "platform/core/Script.h"

namespace CrossPromotion {

class CPDontDestroyOnLoad : public platform::Script {
  public:
    void OnCreate() override;
};

}  // namespace CrossPromotion
