#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zumie::testing {

// A message box as it was shown.
struct SeenBox {
  std::wstring title;
  std::wstring text;
};

// Presses OK, from a thread of its own, on every message box that the thread which made it opens
// while it watches, noting each box's title and text. It watches until Seen() or its deadline,
// so a box it cannot find stops being waited for.
class MessageBoxCloser {
 public:
  MessageBoxCloser() : owner_(GetCurrentThreadId()), watcher_([this] { Watch(); }) {}
  ~MessageBoxCloser() { Stop(); }
  MessageBoxCloser(const MessageBoxCloser&) = delete;
  MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

  // Stops watching; the boxes seen, in the order they opened.
  const std::vector<SeenBox>& Seen() {
    Stop();
    return seen_;
  }

 private:
  static std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  static bool IsClass(HWND window, const wchar_t* name) {
    wchar_t found[64] = {};
    GetClassNameW(window, found, 64);
    return lstrcmpiW(found, name) == 0;
  }

  // The owner's open message box (a dialog of the system's class), or null.
  HWND OpenBox() const {
    HWND box = nullptr;
    EnumThreadWindows(
        owner_,
        [](HWND window, LPARAM found) {
          if (!IsWindowVisible(window) || !IsClass(window, L"#32770")) return TRUE;
          *reinterpret_cast<HWND*>(found) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&box));
    return box;
  }

  // The text of the box's label: its static child with text (the icon's has none).
  static std::wstring BoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) {
          auto& text = *reinterpret_cast<std::wstring*>(found);
          if (IsClass(child, L"Static")) text = TextOf(child);
          return text.empty() ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
  }

  void Watch() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A pressed box stays open until its thread takes the press.
    HWND pressed = nullptr;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      if (HWND box = OpenBox(); box != nullptr && box != pressed) {
        seen_.push_back({TextOf(box), BoxText(box)});
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        pressed = box;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void Stop() {
    stop_ = true;
    if (watcher_.joinable()) watcher_.join();
  }

  const DWORD owner_;
  std::atomic<bool> stop_ = false;
  std::vector<SeenBox> seen_;
  std::thread watcher_;
};

}  // namespace zumie::testing
