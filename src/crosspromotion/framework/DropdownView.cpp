/*
 * Registers the drop-down view on the button view, with its control as a field.
 */
#include "crosspromotion/framework/DropdownView.h"

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(DropdownView, "DropdownView", base<ButtonView<>>(),
            field("dropdown", &DropdownView::dropdown));

}  // namespace CrossPromotion
