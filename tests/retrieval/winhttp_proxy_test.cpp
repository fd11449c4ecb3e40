// The proxy that a request goes through is read back from WinHTTP, so that a failure can name it.

#include <windows.h>

#include <winhttp.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "retrieval/winhttp_request.h"

namespace zumie {
namespace {

struct InternetDeleter {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetDeleter>;

// Wine's winhttp.dll answers no query of a request's proxy: it uses none for an automatic
// session, so that there is nothing to name there.
TEST(WinHttpProxyTest, ARequestNamesTheProxyItGoesThroughAndNoneWhenItGoesStraight) {
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
    GTEST_SKIP() << "Wine's WinHTTP does not report the proxy of a request";
  }
  struct Case {
    DWORD access;
    const wchar_t* proxy;
    std::string named;
  };
  for (const Case& c : {Case{WINHTTP_ACCESS_TYPE_NAMED_PROXY, L"127.0.0.1:9", "127.0.0.1:9"},
                        Case{WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, ""}}) {
    SCOPED_TRACE(c.named);
    const Internet session(
        WinHttpOpen(L"zumie-test", c.access, c.proxy, WINHTTP_NO_PROXY_BYPASS, 0));
    ASSERT_TRUE(session);
    const Internet connection(WinHttpConnect(session.get(), L"diary.example", 80, 0));
    ASSERT_TRUE(connection);
    const Internet request(WinHttpOpenRequest(connection.get(), L"GET", L"/zumie200512.html",
                                              nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    ASSERT_TRUE(request);
    EXPECT_EQ(ProxyOf(request.get()), c.named);
  }
}

}  // namespace
}  // namespace zumie
