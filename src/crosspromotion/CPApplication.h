#pragma once
// The promotion application: model, view and controller of the module under
// one long-lived object (it carries CPDontDestroyOnLoad).
#include "crosspromotion/CPController.h"
#include "crosspromotion/CPModel.h"
#include "crosspromotion/CPView.h"
#include "crosspromotion/framework/BaseApplication.h"

namespace CrossPromotion {

class CPApplication : public BaseApplication<CPModel, CPView, CPController> {};

}  // namespace CrossPromotion
