// The WinHTTP errors that a user meets read the same on Windows and under Wine, whose winhttp.dll
// has no words for them: our own words, then the number.

#include <windows.h>

#include <winhttp.h>

#include <gtest/gtest.h>

#include "retrieval/winhttp_request.h"

namespace zumie {
namespace {

TEST(WinHttpErrorTextTest, GivesWordsAndTheNumberToTheErrorsAUserMeets) {
  struct Case {
    DWORD error;
    const char* text;
  };
  for (const Case& c :
       {Case{ERROR_WINHTTP_TIMEOUT, "the request timed out (error 12002)"},
        Case{ERROR_WINHTTP_NAME_NOT_RESOLVED, "the server name cannot be resolved (error 12007)"},
        Case{ERROR_WINHTTP_CANNOT_CONNECT, "cannot connect to the server (error 12029)"},
        Case{ERROR_WINHTTP_CONNECTION_ERROR,
             "the connection with the server was reset (error 12030)"},
        Case{ERROR_WINHTTP_SECURE_FAILURE,
             "a security error in the server's certificate (error 12175)"},
        Case{ERROR_WINHTTP_REDIRECT_FAILED, "the redirect failed (error 12156)"}}) {
    EXPECT_EQ(ErrorText(c.error), c.text);
  }
}

}  // namespace
}  // namespace zumie
