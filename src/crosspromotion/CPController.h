#pragma once
// The promotion controller: hears every notification of the module, drives the
// model, opens store pages and reports the analytics events.
#include "crosspromotion/framework/Controller.h"

namespace CrossPromotion {

class CPApplication;

class CPController : public Controller<CPApplication> {};

}  // namespace CrossPromotion
