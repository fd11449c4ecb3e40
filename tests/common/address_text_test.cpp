#include "common/address_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zumie {
namespace {

struct HideCase {
  std::string text;
  std::string expected;
};

class HidePasswordTest : public ::testing::TestWithParam<HideCase> {};

TEST_P(HidePasswordTest, ShowsTheUserButNeverThePassword) {
  EXPECT_EQ(HidePassword(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HidePasswordTest,
    ::testing::Values(HideCase{"http://bob:s3cr3t@host/zumie.cgi", "http://bob:***@host/zumie.cgi"},
                      HideCase{"https://bob:s3cr3t@host", "https://bob:***@host"},
                      HideCase{"http://bob:p@ss:w@host:8080?a=b", "http://bob:***@host:8080?a=b"},
                      HideCase{"http://bob:@host/", "http://bob:***@host/"},
                      HideCase{"http://bob@host/", "http://bob@host/"},
                      HideCase{"http://host:8080/a:b@c", "http://host:8080/a:b@c"},
                      HideCase{"http://host/#x:y@z", "http://host/#x:y@z"},
                      HideCase{"timed out for http://a:1@h/x, then http://c:2@i/y",
                               "timed out for http://a:***@h/x, then http://c:***@i/y"},
                      HideCase{"no address here: a:b@c", "no address here: a:b@c"},
                      HideCase{"http://", "http://"}, HideCase{"", ""}));

}  // namespace
}  // namespace zumie
