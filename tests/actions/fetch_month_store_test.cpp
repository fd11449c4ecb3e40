/*
 * Runs FetchMonth against a loopback HTTP server and a month store in a temporary folder, and
 * checks which copy of a page gets counted: the one just downloaded or the one on disk. A test
 * stages the server's answer for one path, fetches once to fill the store, then changes the
 * answer, the file or the mode and fetches again. The outcome's fromStore flag tells the source,
 * the used slots tell which page was counted, and the server's request count tells whether the
 * network was touched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "app/actions/fetch_month.h"
#include "common/charset.h"
#include "export/output_file.h"
#include "loopback/loopback_server.h"
#include "retrieval/http_downloader.h"
#include "store/month_store.h"
#include "tally/scan_page.h"
#include "tests/support/fake_window.h"
#include "tests/support/files.h"
#include "tests/support/tally_slots.h"

namespace zumie {
namespace {

using loopback::LoopbackServer;
using testing::ReadBytes;
using testing::ScopedTempDir;
using testing::Tally;
using testing::UsedSlots;

const std::string kPath = LoopbackServer::PagePath("zumie200512.html");

// A month page of these comments, each "name date" under one entry, the first opening its list.
std::string PageOf(const std::vector<Text>& comments) {
  // The heading's date has no marker before it, so it counts for nobody. The list marker itself
  // ends in "<LI>", which serves the first comment.
  Text page = U"<h2>2005/12/01</h2>\r\n" + Text(kListMarker);
  for (const Text& comment : comments) {
    // Compares addresses, not texts, so a later comment equal to the first still gets its own
    // "<LI>".
    if (&comment != &comments.front()) page += U"<LI>";
    page += comment + U"<BR>やあ\r\n";
  }
  return EncodeText(page + U"</Font></ul>\r\n", Charset::EucJpMs);
}

const std::string kPage = PageOf({U"たろう 2005/12/01 21:15", U"ﾊﾅｺ 2005/12/01 22:00"});
const std::string kChangedPage =
    PageOf({U"たろう 2005/12/01 21:15", U"ﾊﾅｺ 2005/12/01 22:00", U"じろう 2005/12/03 09:00"});

// Each test gets a new server and an empty store folder. Member order matters: store_ is built
// from folder_ and opener_, so both must be declared before it.
class FetchMonthStoreTest : public ::testing::Test {
 protected:
  FetchMonthStoreTest() {
    window_.textBoxes[TextBox::Text1] = FromUtf8(server_.CgiAddress());
    window_.textBoxes[TextBox::Text2] = U"2005/12";
  }

  FetchedMonth Fetch(StoreUse::Mode mode = StoreUse::Mode::IfChanged) {
    return FetchMonth(window_, downloader_, clock_, clock_, {&store_, mode});
  }
  // The address and month must be those the constructor puts in the text boxes, or the path would
  // not be that of the file Fetch writes.
  std::filesystem::path MonthFile() const {
    return store_.MonthPath(server_.CgiAddress(), U"2005/12");
  }

  LoopbackServer server_;
  testing::FakeWindow window_;
  InstantTickClock clock_;
  HttpDownloader downloader_;
  ScopedTempDir folder_;
  ReplacingFileOpener opener_;
  MonthStore store_{folder_.Path(), opener_};
};

// Names stand in the order the page first gives them, which is the order the table fills its
// slots.
const Tally kCounts = {{U"たろう", 1}, {U"ﾊﾅｺ", 1}};
const Tally kChangedCounts = {{U"たろう", 1}, {U"ﾊﾅｺ", 1}, {U"じろう", 1}};

// The ways a server tells the version of a page, and whether a second request gets a 304.
struct VersionCase {
  const char* name;
  const char* validators;
  bool answeredUnchanged;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in VersionCase's namespace.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class VersionedPageTest : public FetchMonthStoreTest,
                          public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionedPageTest, ASecondFetchCountsTheStoredCopyWhenThePageIsUnchanged) {
  server_.RespondVersioned(kPath, GetParam().validators, kPage);
  const FetchedMonth first = Fetch();
  ASSERT_EQ(first.outcome.kind, MonthOutcome::Kind::PageHad) << first.outcome.cause;
  EXPECT_FALSE(first.outcome.fromStore);
  EXPECT_EQ(UsedSlots(first.counts), kCounts);
  ASSERT_TRUE(std::filesystem::exists(MonthFile()));

  const FetchedMonth second = Fetch();
  ASSERT_EQ(second.outcome.kind, MonthOutcome::Kind::PageHad) << second.outcome.cause;
  // The counts are the same whichever copy is used, so this flag alone tells a 304 answered from
  // the store from a second full download.
  EXPECT_EQ(second.outcome.fromStore, GetParam().answeredUnchanged);
  EXPECT_EQ(UsedSlots(second.counts), kCounts);
  EXPECT_EQ(second.outcome.storeNotice, "");
  // An unchanged page still costs a request: the store saves the body, not the question.
  EXPECT_EQ(server_.RequestCount(kPath), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Validators, VersionedPageTest,
    ::testing::Values(
        VersionCase{"StrongETagAndLastModified",
                    "ETag: \"v1\"\nLast-Modified: Thu, 01 Dec 2005 12:00:00 GMT", true},
        VersionCase{"WeakETag", "ETag: W/\"v1\"", true},
        VersionCase{"LastModifiedOnly", "Last-Modified: Thu, 01 Dec 2005 12:00:00 GMT", true},
        // Fetched whole every time, and stored all the same, for offline use.
        VersionCase{"NoValidators", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchMonthStoreTest, APageChangedSinceItWasStoredIsCountedAndStoredAnew) {
  server_.RespondVersioned(kPath, "ETag: \"v1\"", kPage);
  ASSERT_EQ(Fetch().outcome.kind, MonthOutcome::Kind::PageHad);
  server_.RespondVersioned(kPath, "ETag: \"v2\"", kChangedPage);
  const FetchedMonth changed = Fetch();
  EXPECT_FALSE(changed.outcome.fromStore);
  EXPECT_EQ(UsedSlots(changed.counts), kChangedCounts);
  // The new copy is the one stored.
  const FetchedMonth again = Fetch();
  // The server still answers with "v2", so a stored copy can be used here if its validator was
  // replaced along with its text.
  EXPECT_TRUE(again.outcome.fromStore);
  EXPECT_EQ(UsedSlots(again.counts), kChangedCounts);
}

TEST_F(FetchMonthStoreTest, OfflineCountsTheStoredMonthAndSendsNothing) {
  server_.RespondVersioned(kPath, "", kPage);
  ASSERT_EQ(Fetch().outcome.kind, MonthOutcome::Kind::PageHad);
  const FetchedMonth offline = Fetch(StoreUse::Mode::Offline);
  EXPECT_EQ(offline.outcome.kind, MonthOutcome::Kind::PageHad);
  EXPECT_TRUE(offline.outcome.fromStore);
  EXPECT_EQ(UsedSlots(offline.counts), kCounts);
  // The one request is that of the first fetch, which filled the store.
  EXPECT_EQ(server_.RequestCount(kPath), 1);
}

TEST_F(FetchMonthStoreTest, OfflineFailsAMonthNotInTheStore) {
  const FetchedMonth offline = Fetch(StoreUse::Mode::Offline);
  EXPECT_EQ(offline.outcome.kind, MonthOutcome::Kind::NoPage);
  EXPECT_EQ(offline.outcome.code, FailureCause::NotStored);
  EXPECT_NE(offline.outcome.cause, "");
  EXPECT_EQ(server_.RequestCount(kPath), 0);
}

TEST_F(FetchMonthStoreTest, OfflineFailsADamagedMonthWithWhyAndPromisesNoFetch) {
  server_.RespondVersioned(kPath, "", kPage);
  ASSERT_EQ(Fetch().outcome.kind, MonthOutcome::Kind::PageHad);
  // Cuts the file to 40 bytes but leaves it in place, so the month is found and then rejected,
  // unlike a month that was never stored.
  std::filesystem::resize_file(MonthFile(), 40);

  const FetchedMonth offline = Fetch(StoreUse::Mode::Offline);
  EXPECT_EQ(offline.outcome.kind, MonthOutcome::Kind::NoPage);
  EXPECT_EQ(offline.outcome.code, FailureCause::NotStored);
  // Offline, the reason belongs in the failure's cause, so it is not told a second time as a
  // notice.
  EXPECT_EQ(offline.outcome.storeNotice, "");
  EXPECT_NE(offline.outcome.cause.find("is not used, as it is damaged or cut short, and no request "
                                       "is sent offline"),
            std::string::npos)
      << offline.outcome.cause;
  EXPECT_EQ(server_.RequestCount(kPath), 1);
}

TEST_F(FetchMonthStoreTest, RefreshFetchesWholeAndReplacesTheFile) {
  server_.RespondVersioned(kPath, "ETag: \"v1\"", kPage);
  ASSERT_EQ(Fetch().outcome.kind, MonthOutcome::Kind::PageHad);
  // The same version, with other comments: only a request for the whole page sees them.
  server_.RespondVersioned(kPath, "ETag: \"v1\"", kChangedPage);
  const FetchedMonth refreshed = Fetch(StoreUse::Mode::Refresh);
  EXPECT_FALSE(refreshed.outcome.fromStore);
  EXPECT_EQ(UsedSlots(refreshed.counts), kChangedCounts);
  // The version is still "v1", so had the old file been kept, this fetch would get a 304 and count
  // two names instead of three.
  EXPECT_EQ(UsedSlots(Fetch().counts), kChangedCounts);
}

TEST_F(FetchMonthStoreTest, ADamagedFileIsToldOnceAndTheMonthFetchedWholeAndStoredAgain) {
  server_.RespondVersioned(kPath, "ETag: \"v1\"", kPage);
  ASSERT_EQ(Fetch().outcome.kind, MonthOutcome::Kind::PageHad);
  std::string bytes = ReadBytes(MonthFile());
  // Flipping one bit keeps the file's length, so the damage shows in the checksum and not as a
  // cut. The name must occur in the file in this literal's encoding, since the result of find is
  // used as an index unchecked.
  bytes[bytes.find("たろう")] ^= 0x01;
  std::ofstream(MonthFile(), std::ios::binary | std::ios::trunc) << bytes;

  const FetchedMonth damaged = Fetch();
  EXPECT_FALSE(damaged.outcome.fromStore);
  EXPECT_EQ(UsedSlots(damaged.counts), kCounts);
  EXPECT_NE(damaged.outcome.storeNotice.find("checksum"), std::string::npos)
      << damaged.outcome.storeNotice;
  const FetchedMonth again = Fetch();
  EXPECT_TRUE(again.outcome.fromStore);
  EXPECT_EQ(again.outcome.storeNotice, "");
}

TEST_F(FetchMonthStoreTest, AFailedDownloadLeavesTheStoredFileAsItWas) {
  server_.RespondVersioned(kPath, "", kPage);
  ASSERT_EQ(Fetch().outcome.kind, MonthOutcome::Kind::PageHad);
  const std::string before = ReadBytes(MonthFile());
  // The body stops after 40 bytes, short of the full size given with it.
  server_.RespondCutOff(kPath, kChangedPage.substr(0, 40), kChangedPage.size());
  const FetchedMonth cut = Fetch();
  EXPECT_EQ(cut.outcome.kind, MonthOutcome::Kind::NoPage);
  EXPECT_EQ(ReadBytes(MonthFile()), before);
  // One entry in the folder means that the failed download left no partial or temporary file
  // beside the stored one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(MonthFile().parent_path()), {}), 1);
}

TEST_F(FetchMonthStoreTest, AStoreThatCannotBeWrittenIsToldAndTheMonthStillCounted) {
  // A file where the site's folder would be.
  std::filesystem::create_directories(MonthFile().parent_path().parent_path());
  // The parent folder is created first, as ofstream makes no folders. With a regular file under
  // the site folder's name, no month file can be created below it.
  std::ofstream(MonthFile().parent_path()) << "not a folder";
  server_.RespondVersioned(kPath, "", kPage);
  const FetchedMonth fetched = Fetch();
  EXPECT_EQ(fetched.outcome.kind, MonthOutcome::Kind::PageHad);
  EXPECT_EQ(UsedSlots(fetched.counts), kCounts);
  EXPECT_NE(fetched.outcome.storeNotice, "");
}

}  // namespace
}  // namespace zumie
