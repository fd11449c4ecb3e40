#pragma once

#include <utility>
#include <vector>

#include "app/form/controls.h"

namespace zumie::testing {

// Every control of the window's table that has a place of its own, by object name, as the window
// builds them; Line1 is left out.
inline std::vector<std::pair<const char*, TwipsPlace>> ControlPlaces() {
  std::vector<std::pair<const char*, TwipsPlace>> places;
  for (const LabelControl& label : kLabels) places.emplace_back(label.name, label.place);
  for (const auto& box : kTextBoxes) places.emplace_back(box.name, box.place);
  for (const auto& button : kButtons) places.emplace_back(button.name, button.place);
  for (const auto& option : kOptions) places.emplace_back(option.name, option.place);
  places.emplace_back(kListName, kListPlace);
  places.emplace_back(kStatusBarName, kStatusBarPlace);
  return places;
}

}  // namespace zumie::testing
