#pragma once

#include "app/actions/window_interface.h"
#include "app/form/controls.h"

namespace zumie {

// The control behind a text box of the window interface.
constexpr TextBoxSlot SlotOf(TextBox box) {
  switch (box) {
    case TextBox::Text1:
      return kCgiAddressBox;
    case TextBox::Text2:
      return kMonthBox;
    case TextBox::Text3:
      return kRangeYearBox;
    case TextBox::Text4:
      return kFirstMonthBox;
    case TextBox::Text5:
      break;
  }
  return kLastMonthBox;
}

}  // namespace zumie
