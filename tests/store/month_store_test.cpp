#include "store/month_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "store/store_names.h"
#include "tests/support/comment_records.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

using testing::ReadBytes;
using testing::ScopedTempDir;

constexpr char kAddress[] = "http://example.jp/diary/zumie200512.html";

using Record = testing::CommentRecord;
using Records = testing::CommentRecords;

// Names a page may hold: a tab, a backslash, an LF, a character beyond the BMP and a surrogate
// without its partner come back as they were.
const std::vector<Record> kRecords = {
    {u"たろう", u"2005/12/03 21:15", true},
    {u"a\tb\\c\nd\re", u"2005/12/03", false},
    {u"\U0001F600\xD800x", u"2005/12/04 07:00", true},
    {u"", u"", false},
};

void WriteMonth(MonthStore& store, const std::filesystem::path& path, const Validators& validators,
                const std::vector<Record>& records = kRecords) {
  const auto writer = store.Write(path, kAddress, U"2005/12");
  for (const Record& record : records) writer->Comment(record.name, record.dateTime, record.first);
  PageReading reading;
  reading.charset = PageCharset::Utf8;
  reading.source = CharsetSource::Meta;
  reading.invalidSequences = 3;
  writer->Commit(validators, reading,
                 std::chrono::sys_days{std::chrono::year{2027} / 1 / 3} + std::chrono::hours{18} +
                     std::chrono::minutes{5});
}

class MonthStoreTest : public ::testing::Test {
 protected:
  ScopedTempDir folder_;
  ReplacingFileOpener opener_;
  MonthStore store_{folder_.Path(), opener_};
  std::filesystem::path path_ = store_.MonthPath("http://example.jp/diary/zumie.cgi", U"2005/12");
};

TEST_F(MonthStoreTest, AMonthComesBackAsItWasWritten) {
  WriteMonth(store_, path_, {"W/\"abc\"", "Sat, 03 Dec 2005 12:00:00 GMT"});
  Records read;
  const MonthFileRead month = store_.Read(path_, kAddress, U"2005/12", &read);
  ASSERT_TRUE(month.month) << month.problem;
  EXPECT_EQ(read.list, kRecords);
  EXPECT_EQ(month.month->comments, kRecords.size());
  EXPECT_EQ(month.month->validators, (Validators{"W/\"abc\"", "Sat, 03 Dec 2005 12:00:00 GMT"}));
  EXPECT_EQ(month.month->fetched, "2027-01-03T18:05:00Z");
  EXPECT_EQ(month.month->reading.charset, PageCharset::Utf8);
  EXPECT_EQ(month.month->reading.source, CharsetSource::Meta);
  EXPECT_EQ(month.month->reading.invalidSequences, 3u);
  EXPECT_TRUE(ReadBytes(path_).starts_with("zumie-comment month store 1\n"));
}

TEST_F(MonthStoreTest, NoFileIsAbsentWithoutAProblem) {
  const MonthFileRead month = store_.Read(path_, kAddress, U"2005/12", nullptr);
  EXPECT_FALSE(month.month);
  EXPECT_TRUE(month.absent);
  EXPECT_EQ(month.problem, "");
}

TEST_F(MonthStoreTest, AWriteNotCommittedLeavesTheFileAsItWas) {
  WriteMonth(store_, path_, {"\"1\"", ""});
  const std::string before = ReadBytes(path_);
  {
    const auto writer = store_.Write(path_, kAddress, U"2005/12");
    writer->Comment(u"じろう", u"2005/12/05", true);
  }
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path_.parent_path()), {}), 1);
}

// A file cut at any length or with any byte changed is never read as a month.
TEST_F(MonthStoreTest, ACutOrChangedFileIsNotAMonth) {
  WriteMonth(store_, path_, {"\"1\"", ""}, {{u"たろう", u"2005/12/03 21:15", true}});
  const std::string whole = ReadBytes(path_);
  const auto expectRejected = [&](const std::string& bytes, const std::string& what) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    const MonthFileRead month = store_.Read(path_, kAddress, U"2005/12", nullptr);
    ASSERT_FALSE(month.month) << what;
    ASSERT_FALSE(month.absent) << what;
    ASSERT_NE(month.problem, "") << what;
  };
  for (std::size_t length = 0; length < whole.size(); ++length) {
    expectRejected(whole.substr(0, length), "cut at " + std::to_string(length));
  }
  for (std::size_t at = 0; at < whole.size(); ++at) {
    std::string flipped = whole;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
    expectRejected(flipped, "byte " + std::to_string(at) + " changed");
  }
  expectRejected(whole + "x\n", "a line after the checksum");
}

TEST_F(MonthStoreTest, AFileOfAnotherVersionOrMonthIsNotRead) {
  WriteMonth(store_, path_, {"\"1\"", ""});
  std::string bytes = ReadBytes(path_);
  EXPECT_FALSE(
      store_.Read(path_, "http://example.jp/other/zumie200512.html", U"2005/12", nullptr).month);
  EXPECT_FALSE(store_.Read(path_, kAddress, U"200512/", nullptr).month);
  bytes.replace(bytes.find(" 1\n"), 3, " 2\n");
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(store_.Read(path_, kAddress, U"2005/12", nullptr).problem,
            "it is of another format or version");
}

// The file never holds the address's password, and the month is found again by the address with
// its password, or another password of the same user.
TEST_F(MonthStoreTest, TheFileHoldsTheAddressWithoutItsPassword) {
  constexpr char kWithPassword[] = "http://bob:s3cr3t@example.jp/diary/zumie200512.html";
  store_.Write(path_, kWithPassword, U"2005/12")->Commit({}, {}, {});
  const std::string bytes = ReadBytes(path_);
  EXPECT_EQ(bytes.find("s3cr3t"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("http://bob:***@example.jp/"), std::string::npos) << bytes;
  EXPECT_TRUE(store_.Read(path_, kWithPassword, U"2005/12", nullptr).month);
  EXPECT_TRUE(
      store_
          .Read(path_, "http://bob:changed@example.jp/diary/zumie200512.html", U"2005/12", nullptr)
          .month);
  EXPECT_FALSE(
      store_.Read(path_, "http://eve:s3cr3t@example.jp/diary/zumie200512.html", U"2005/12", nullptr)
          .month);
}

// A killed run leaves its hidden temporary behind: the next write to the site's folder removes it
// once it is old enough that no running process can still be writing it, and nothing else.
TEST_F(MonthStoreTest, TheFirstWriteRemovesTheStaleTemporariesOfTheSitesFolderOnly) {
  namespace fs = std::filesystem;
  const fs::path site = path_.parent_path();
  fs::create_directories(site);
  const auto now = fs::file_time_type::clock::now();
  const auto old = now - kStaleTemporaryAge - std::chrono::minutes(1);
  const struct {
    const char* name;
    fs::file_time_type written;
    bool removed;
  } files[] = {
      {".200511.month.Ab3xYz", old, true},
      {".200511.month.0a1b2c3d", old, true},
      {".200511.month.Qw3rTy", now - kStaleTemporaryAge + std::chrono::minutes(1), false},
      {".200511.month.Ab3xY", old, false},
      {".notes.month.Ab3xYz", old, false},
      {".200511.month.Ab3-Yz", old, false},
      {"200511.month", old, false},
      {"notes.txt", old, false},
  };
  for (const auto& file : files) {
    testing::WriteBytes(site / file.name, "x");
    fs::last_write_time(site / file.name, file.written);
  }
  fs::create_directory(site / ".200510.month.Ab3xYz");
#ifndef _WIN32
  // MinGW's std::filesystem cannot set a folder's time (it opens it as a file).
  fs::last_write_time(site / ".200510.month.Ab3xYz", old);
#endif

  WriteMonth(store_, path_, {"\"1\"", ""});

  for (const auto& file : files)
    EXPECT_EQ(fs::exists(site / file.name), !file.removed) << file.name;
  EXPECT_TRUE(fs::is_directory(site / ".200510.month.Ab3xYz"));
  EXPECT_TRUE(store_.Read(path_, kAddress, U"2005/12", nullptr).month);
}

TEST(StoreNames, ASiteIsNamedByItsSchemeHostPortAndPathOnly) {
  const struct {
    const char* address;
    const char* folder;
  } cases[] = {
      {"http://example.jp/diary/zumie.cgi", "http_3a_2f_2fexample.jp_3a80_2fdiary_2fzumie.cgi"},
      {"HTTP://Example.JP:80/diary/zumie.cgi", "http_3a_2f_2fexample.jp_3a80_2fdiary_2fzumie.cgi"},
      {"http://bob:s3cr3t@example.jp/diary/zumie.cgi?x=1#top",
       "http_3a_2f_2fexample.jp_3a80_2fdiary_2fzumie.cgi"},
      {"https://[::1]:8443/Zumie.cgi", "https_3a_2f_2f_5b_3a_3a1_5d_3a8443_2f_5aumie.cgi"},
      {"https://example.jp", "https_3a_2f_2fexample.jp_3a443_2f"},
      {"http://example.jp/a.", "http_3a_2f_2fexample.jp_3a80_2fa_2e"},
  };
  for (const auto& c : cases) EXPECT_EQ(SiteFolderName(c.address), c.folder) << c.address;
  const std::string longPath = "http://example.jp/" + std::string(300, 'a') + "/zumie.cgi";
  const std::string name = SiteFolderName(longPath);
  EXPECT_EQ(name.size(), 100u);
  EXPECT_NE(name, SiteFolderName(longPath + "x"));
  EXPECT_EQ(MonthFileName(U"2005/12"), "200512.month");
  EXPECT_EQ(MonthFileName(U"2005-12"), "2005-12.month");
}

}  // namespace
}  // namespace zumie
