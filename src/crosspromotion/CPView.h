#pragma once
// The promotion view: the widget shown now and the confirmation window.
#include "crosspromotion/framework/View.h"

namespace CrossPromotion {

class CPApplication;

class CPView : public View<CPApplication> {};

}  // namespace CrossPromotion
