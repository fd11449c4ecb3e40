#pragma once

#include <string>

namespace zumie {

// The first of the window's font families that the system has: "Yu Gothic UI", "Meiryo UI",
// "MS UI Gothic", then "Noto Sans CJK JP" (which Wine finds through fontconfig). Empty when none
// is there, and the controls keep the system's font.
std::wstring ChooseFontFamily();

}  // namespace zumie
