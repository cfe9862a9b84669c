/*
 * Makes the toggle view known by name, with its control as a field.
 */
#include "crosspromotion/framework/ToggleView.h"

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(ToggleView, "ToggleView", base<ButtonView<>>(), field("toggle", &ToggleView::toggle));

}  // namespace CrossPromotion
