#include "export/output_file.h"

#include <windows.h>

#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "common/path_text.h"
#include "platform/removed_on_interrupt.h"
#include "platform/translation.h"
#include "platform/win32_error.h"
#include "platform/write_all.h"

namespace zumie {
namespace {

// Names drawn for the temporary file before giving up, should each be taken already.
constexpr int kMaxAttempts = 100;

[[noreturn]] void Throw(DWORD error, const std::string& what) {
  throw std::system_error(Win32ErrorCode(error), what);
}

[[noreturn]] void ThrowLastError(const std::filesystem::path& path) {
  Throw(GetLastError(), Utf8Path(path));
}

// Owns a Win32 file handle.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  // Gives the handle up to the caller.
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // Closes the handle; false, with GetLastError, when the system reports an error.
  bool Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

// A new file beside the target, put in its place on commit: ReplaceFileW over an existing target,
// which gives the new file the old one's attributes and security, a plain move where there is none.
class ReplacementFile final : public OutputFile {
 public:
  // target: the absolute path; shown: the path as the user gave it, for the messages; replaces:
  // whether a file is at the target now.
  ReplacementFile(std::filesystem::path target, std::filesystem::path shown, bool replaces)
      : target_(std::move(target)),
        shown_(std::move(shown)),
        replaces_(replaces),
        file_(CreateTemporary()) {
    try {
      removal_.emplace(temporary_);
    } catch (...) {
      file_.Close();
      DeleteFileW(temporary_.c_str());
      throw;
    }
  }

  ~ReplacementFile() override {
    file_.Close();
    if (!committed_) DeleteFileW(temporary_.c_str());
  }

  void Write(std::string_view bytes) override {
    if (!WriteAll(file_.Get(), bytes)) ThrowLastError(temporary_);
  }

  void Flush() override {
    if (flushed_) return;
    if (!FlushFileBuffers(file_.Get()) || !file_.Close()) ThrowLastError(temporary_);
    flushed_ = true;
  }

  void Commit() override {
    Flush();
    BOOL moved = FALSE;
    if (replaces_) {
      moved = ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr, 0, nullptr, nullptr);
      // The old file is already gone and the new one is still under its temporary name: without
      // this move the target would be left missing.
      if (!moved && GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) moved = MoveIntoPlace();
    } else {
      moved = MoveIntoPlace();
    }
    if (!moved) ThrowLastError(shown_);
    committed_ = true;
  }

 private:
  BOOL MoveIntoPlace() const {
    return MoveFileExW(temporary_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }

  // Creates a file of a new name beside the target, never opening one that is there. Others may
  // delete it while it is open: the interrupt handler does, should a second Ctrl+C end the process.
  HANDLE CreateTemporary() {
    std::random_device random;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      wchar_t suffix[16];
      std::swprintf(suffix, std::size(suffix), L".%08x", random());
      temporary_ = target_.parent_path() / (L"." + target_.filename().wstring() + suffix);
      const HANDLE file = CreateFileW(temporary_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) return file;
      if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    ThrowLastError(temporary_);
  }

  std::filesystem::path target_;
  std::filesystem::path shown_;
  bool replaces_;
  std::filesystem::path temporary_;
  bool flushed_ = false;
  bool committed_ = false;
  Handle file_;
  std::optional<RemovedOnInterrupt> removal_;
};

// A device or a pipe, written where it is.
class InPlaceFile final : public OutputFile {
 public:
  InPlaceFile(std::filesystem::path path, HANDLE file) : path_(std::move(path)), file_(file) {}

  void Write(std::string_view bytes) override {
    if (!WriteAll(file_.Get(), bytes)) ThrowLastError(path_);
  }

  // Devices and pipes hold nothing to flush.
  void Commit() override {
    if (!file_.Close()) ThrowLastError(path_);
  }

 private:
  std::filesystem::path path_;
  Handle file_;
};

// Why an existing file cannot be written, in words where Windows' own are vague.
[[noreturn]] void ThrowCannotWrite(const std::filesystem::path& path, DWORD error) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Throw(kErrorDirectoryNotSupported,
            ToUtf8(Tr("%s is a directory", {FromUtf8(Utf8Path(path))})));
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      Throw(ERROR_ACCESS_DENIED, ToUtf8(Tr("%s is read-only", {FromUtf8(Utf8Path(path))})));
    }
  }
  Throw(error, Utf8Path(path));
}

// The path made absolute in the system's own form (drive or share, backslashes, no "." or ".."):
// Wine's ReplaceFileW refuses a relative path ("The directory name is invalid"), and Windows'
// documentation promises nothing of one.
std::filesystem::path FullPath(const std::filesystem::path& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) ThrowLastError(path);
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

}  // namespace

std::unique_ptr<OutputFile> ReplacingFileOpener::Open(const std::filesystem::path& given) {
  const std::filesystem::path path = FullPath(given);
  // Opened once, for writing, before anything else touches it: the first opener of a pipe is its
  // client, and a file that another program holds open without sharing is found here.
  Handle existing(CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (existing.Get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return std::make_unique<ReplacementFile>(path, given, false);
    }
    if (error == ERROR_ACCESS_DENIED) ThrowCannotWrite(given, error);
    Throw(error, Utf8Path(given));
  }
  // Devices (NUL, CON) and pipes.
  if (GetFileType(existing.Get()) != FILE_TYPE_DISK) {
    return std::make_unique<InPlaceFile>(given, existing.Release());
  }
  // The read-only mark is checked here too: a process that file modes do not stop (root under
  // Wine) opens such a file for writing all the same.
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(existing.Get(), &information)) ThrowLastError(given);
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ThrowCannotWrite(given, ERROR_ACCESS_DENIED);
  }
  existing.Close();
  return std::make_unique<ReplacementFile>(path, given, true);
}

}  // namespace zumie
