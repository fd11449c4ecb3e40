// A program whose clean-up after Ctrl+C never ends: it opens a replacement of TARGET and writes to
// it, writes READY, and once the first Ctrl+C has been caught writes NOTED and waits. Only a second
// Ctrl+C ends it, as the system's own handler does.
//   held_replacement.exe TARGET READY NOTED

#include <windows.h>

#include <memory>

#include "export/output_file.h"
#include "platform/interrupt_signals.h"

namespace {

bool Touch(const wchar_t* path) {
  const HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file != INVALID_HANDLE_VALUE && CloseHandle(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  zumie::CatchInterruptSignals();
  zumie::ReplacingFileOpener opener;
  const std::unique_ptr<zumie::OutputFile> file = opener.Open(argv[1]);
  file->Write("new,1,2005/12\r\n");
  if (!Touch(argv[2])) return 3;
  while (zumie::CaughtInterruptSignal() == 0) Sleep(10);
  if (!Touch(argv[3])) return 4;
  Sleep(INFINITE);
  return 0;
}
