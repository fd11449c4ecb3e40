#pragma once

// Who may write or enter a file or folder, in the platform's terms: MakeUnwritable, Unmount,
// UnwritableError, kCannotMakeUnwritable, OnlyTheUserMayEnter and SmallFileSystem.
#ifdef _WIN32
#include "tests/support/file_rights_win32.h"
#else
#include "tests/support/file_rights_posix.h"
#endif
