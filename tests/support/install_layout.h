#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace zumie::testing {

// A program folder as an install leaves it, removed again at the end: on Linux the bin folder of
// a prefix in a scratch folder, beside share/doc/zumie-comment/copyright; on Windows a folder under
// Program Files (Wine's prefix lets the tests write there).
class InstalledProgramFolder {
 public:
  explicit InstalledProgramFolder(const std::filesystem::path& scratch) {
#ifdef _WIN32
    static_cast<void>(scratch);
    root_ = std::filesystem::path(_wgetenv(L"ProgramFiles")) /
            ("zumie-test-" + std::to_string(std::random_device{}()));
    folder_ = root_;
#else
    root_ = scratch / "prefix";
    folder_ = root_ / "bin";
    const std::filesystem::path docs = root_ / "share" / "doc" / "zumie-comment";
    std::filesystem::create_directories(docs);
    std::ofstream(docs / "copyright") << "Files: *\n";
#endif
    std::filesystem::create_directories(folder_);
  }
  ~InstalledProgramFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  InstalledProgramFolder(const InstalledProgramFolder&) = delete;
  InstalledProgramFolder& operator=(const InstalledProgramFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path folder_;
};

}  // namespace zumie::testing
