#pragma once

#include <filesystem>

namespace zumie {

// The folders a window's main finds for it, each empty when unknown.
struct Folders {
  // The folder that holds the program; setting.csv and setting.bak are written there while the
  // user may create files in it.
  std::filesystem::path program;
  // The user's documents folder, which takes both files otherwise (made when it is not there
  // yet), and where the chart's save dialog starts.
  std::filesystem::path documents = {};
  // Where the chart's save dialog starts when the documents folder does not exist.
  std::filesystem::path home = {};
};

}  // namespace zumie
