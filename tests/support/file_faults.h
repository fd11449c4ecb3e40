/*
 * Opens files through a real ReplacingFileOpener and wraps only the target's in an OutputFile that
 * counts down a byte budget, so other files are written as usual.
 */
#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "export/output_file.h"
#include "tests/support/file_rights.h"

namespace zumie::testing {

// Fails every write to one target after a number of bytes have gone through: a disk that
// fills up midway.
class FailingMidwayOpener : public FileOpener {
 public:
  FailingMidwayOpener(std::filesystem::path target, std::size_t bytesBeforeFailure)
      : target_(std::move(target)), budget_(bytesBeforeFailure) {}

  std::unique_ptr<OutputFile> Open(const std::filesystem::path& path) override {
    auto real = real_.Open(path);
    // Paths are compared as spelled: another spelling of the same file is not matched.
    if (path != target_) return real;
    // Each opening of the target starts with the full budget again.
    return std::make_unique<Failing>(std::move(real), budget_);
  }

 private:
  class Failing : public OutputFile {
   public:
    Failing(std::unique_ptr<OutputFile> real, std::size_t budget)
        : real_(std::move(real)), budget_(budget) {}
    void Write(std::string_view bytes) override {
      // With a budget of 10, a write of 6 leaves 4; a second write of 6 passes on 4 bytes, then
      // throws. A write that uses up the budget exactly still succeeds.
      if (bytes.size() > budget_) {
        real_->Write(bytes.substr(0, budget_));
        throw std::system_error(ENOSPC, std::generic_category(), "disk full");
      }
      budget_ -= bytes.size();
      real_->Write(bytes);
    }
    void Flush() override { real_->Flush(); }
    void Commit() override { real_->Commit(); }

   private:
    std::unique_ptr<OutputFile> real_;
    std::size_t budget_;
  };

  ReplacingFileOpener real_;
  std::filesystem::path target_;
  std::size_t budget_;
};

}  // namespace zumie::testing
