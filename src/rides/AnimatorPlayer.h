#pragma once
// Kept for the scenes that carry it; it does nothing.
#include "platform/core/Script.h"

class AnimatorPlayer : public platform::Script {};
