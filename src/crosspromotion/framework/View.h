#pragma once
// The visible side of a promotion application: views turn what the player does
// into notifications; they receive none.
#include "crosspromotion/framework/Element.h"

namespace CrossPromotion {

template <class T = void>
class View;

template <>
class View<void> : public Element<void> {};

template <class T>
class View : public View<void> {
  public:
    // The application as its own class T.
    T& app() { return detail::CastTo<T>(Element<void>::app()); }
};

}  // namespace CrossPromotion
