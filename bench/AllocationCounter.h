#pragma once
// The allocation counter is shared with the tests.
#include "common/AllocationCounter.h"
