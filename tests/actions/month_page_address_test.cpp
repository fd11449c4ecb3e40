/*
 * Checks how the address of a month's page is made from the diary's script address: a query or
 * fragment is cut off, lower-case ".cgi" is taken out of the path but not out of the host, and the
 * month follows without its slashes, then ".html". Each row of the table runs as a test of its own
 * through one parameterized body.
 */
#include "app/actions/month_page_address.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zumie {
namespace {

struct AddressCase {
  Text cgi;
  Text month;
  Text expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AddressCase; a failing row is then named by readable text.
void PrintTo(const AddressCase& c, std::ostream* os) {
  *os << ToUtf8(c.cgi) << " for " << ToUtf8(c.month);
}

class MonthPageAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MonthPageAddressTest, DropsCgiAndSlashesThenAddsHtml) {
  EXPECT_EQ(MonthPageAddress(GetParam().cgi, GetParam().month), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonthPageAddressTest,
    ::testing::Values(
        AddressCase{U"http://diary.example.jp/cgi-bin/zumie/zumie.cgi", U"2005/12",
                    U"http://diary.example.jp/cgi-bin/zumie/zumie200512.html"},
        AddressCase{U"http://h/zumie.cgi", U"abcdefg", U"http://h/zumieabcdefg.html"},
        AddressCase{U"http://h/zumie.CGI", U"2005/12", U"http://h/zumie.CGI200512.html"},
        AddressCase{U"http://h/a.cgi/zumie.cgi", U"2005/12", U"http://h/a/zumie200512.html"},
        AddressCase{U"http://h/zumie.cgi", U"20/5/12", U"http://h/zumie20512.html"},
        AddressCase{U"http://h/z.cgicgi", U"2005/12", U"http://h/zcgi200512.html"},
        AddressCase{U"http://diary.cgi.example/cgi-bin/zumie/zumie.cgi", U"2005/12",
                    U"http://diary.cgi.example/cgi-bin/zumie/zumie200512.html"},
        AddressCase{U"http://user.cgi@h.cgi:8080/zumie.cgi", U"2005/12",
                    U"http://user.cgi@h.cgi:8080/zumie200512.html"},
        AddressCase{U"http://h/zumie.cgi?mode=past", U"2005/12", U"http://h/zumie200512.html"},
        AddressCase{U"http://h/zumie.cgi#top", U"2005/12", U"http://h/zumie200512.html"},
        AddressCase{U"http://h/zumie.cgi?a=1#b?c", U"2005/12", U"http://h/zumie200512.html"},
        AddressCase{U"http://h.cgi?q=/x.cgi", U"2005/12", U"http://h.cgi200512.html"},
        AddressCase{U"http://h.cgi", U"2005/12", U"http://h.cgi200512.html"},
        AddressCase{U"h.cgi/zumie.cgi", U"2005/12", U"h/zumie200512.html"},
        AddressCase{U"", U"", U".html"}));

}  // namespace
}  // namespace zumie
