#include "retrieval/netrc.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zumie {
namespace {

TEST(NetrcTest, GivesTheLoginOfTheHostsEntry) {
  const std::string file =
      "# machine diary.example login nobody: a comment, to the line's end\n"
      "machine other.example login eve password nope\n"
      "macdef init\r\n"
      "machine diary.example login mallory password macro\r\n"
      "\r\n"
      "machine Diary.Example\n"
      "  login bob\n"
      "  account x\n"
      "  password s3cr3t\n"
      "machine quoted.example login \"b o\\\"b\" password \"p\\\\w\\td\"\n"
      "machine diary.example login ann password other\n"
      "default login anon password guest\n";
  struct Case {
    const char* host;
    const char* user;
    std::optional<NetrcLogin> login;
  };
  const Case cases[] = {
      // The host in any case; the macro's lines are no entry.
      {"diary.example", "", NetrcLogin{"bob", "s3cr3t"}},
      {"DIARY.example", "", NetrcLogin{"bob", "s3cr3t"}},
      // A user of the address picks that user's entry.
      {"diary.example", "ann", NetrcLogin{"ann", "other"}},
      {"quoted.example", "", NetrcLogin{"b o\"b", "p\\w\td"}},
      // The default entry answers for every other host; a user whom no entry names has none.
      {"elsewhere.example", "", NetrcLogin{"anon", "guest"}},
      {"diary.example", "carol", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + c.user);
    const std::optional<NetrcLogin> login = NetrcLoginFor(file, c.host, c.user);
    ASSERT_EQ(login.has_value(), c.login.has_value());
    if (!login) continue;
    EXPECT_EQ(login->user, c.login->user);
    EXPECT_EQ(login->password, c.login->password);
  }
  EXPECT_FALSE(NetrcLoginFor("machine a login b password c", "other").has_value());
  EXPECT_FALSE(NetrcLoginFor("", "diary.example").has_value());
  // A file cut in the middle of an entry or a quoted token gives what it has.
  EXPECT_EQ(NetrcLoginFor("machine h login u password \"p", "h")->password, "p");
  EXPECT_EQ(NetrcLoginFor("machine h login u password", "h")->password, "");
}

}  // namespace
}  // namespace zumie
