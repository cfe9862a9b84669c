#pragma once
// A script that scene events of the tests call: it counts how often it was
// fired and remembers the frames.
#include <vector>

#include "platform/core/Script.h"

namespace vrtest {

class FireCounter : public platform::Script {
  public:
    // Called by name ("Fire") from the scene events under test.
    void Fire();
    std::vector<long> frames;
    size_t Count() const { return frames.size(); }
};

}  // namespace vrtest
