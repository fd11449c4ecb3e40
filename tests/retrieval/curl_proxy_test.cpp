// libcurl takes its proxy from the environment; a failure on the way through it names the proxy.

#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/retrieval/downloader_fixture.h"

namespace zumie {
namespace {

using testing::DownloaderTest;
using ::testing::HasSubstr;
using ::testing::Not;

// Sets the environment variables for its lifetime, then puts back what was there.
class ScopedVariables {
 public:
  explicit ScopedVariables(std::vector<std::pair<std::string, std::string>> variables) {
    for (const auto& [name, value] : variables) {
      const char* old = getenv(name.c_str());
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedVariables() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DownloaderTest, AFailureThroughAProxyNamesIt) {
  const loopback::RefusingPort deadProxy;
  const std::string proxy = deadProxy.BaseUrl();
  const std::string address = server_.PageAddress(kPage);
  {
    const ScopedVariables through({{"http_proxy", proxy}, {"no_proxy", ""}, {"NO_PROXY", ""}});
    const DownloadResult result = downloader_.Download(address, sink_);
    EXPECT_FALSE(result.succeeded);
    EXPECT_THAT(result.cause, HasSubstr(" (through the proxy " + proxy + ")")) << result.cause;
  }
  // A host that no_proxy exempts is reached directly; a failure there names no proxy.
  for (const char* exempt : {"127.0.0.1", "example.jp, 127.0.0.1", "*"}) {
    SCOPED_TRACE(exempt);
    const ScopedVariables around({{"http_proxy", proxy}, {"no_proxy", exempt}});
    EXPECT_TRUE(downloader_.Download(address, sink_).succeeded);
    const DownloadResult refused = downloader_.Download(proxy + "/page.html", sink_);
    EXPECT_FALSE(refused.succeeded);
    EXPECT_THAT(refused.cause, Not(HasSubstr("proxy")));
  }
}

}  // namespace
}  // namespace zumie
