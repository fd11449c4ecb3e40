// zumie-rank's steps in this process on fakes: a downloader that answers at once, files kept in
// memory and a signal raised on demand, so that what a slow server would only make wait is
// instant.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/actions/fetch_month.h"
#include "app/cli/rank_command.h"
#include "common/charset.h"
#include "tally/scan_page.h"
#include "tests/cli/rank_run.h"
#include "tests/support/files.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using testing::CapturedOutput;
using ::testing::HasSubstr;

// A run given kCgi as --url and 2005/12 as the month must ask for kDecember: the page sits in the
// CGI's own folder, its name ending in the year and month as 200512.
constexpr char kCgi[] = "http://diary.example/cgi-bin/zumie/zumie.cgi";
constexpr char kDecember[] = "http://diary.example/cgi-bin/zumie/zumie200512.html";

// Answers every address at once by `answer`: the sample diary's 2005/12 unless told otherwise.
class FakeDownloader final : public Downloader {
 public:
  DownloadResult Download(const std::string& address, BodySink& sink) override {
    // Noted before the answer is chosen, so a download that fails counts too: the length of this
    // list is the number of tries made, restarts included.
    addresses.push_back(address);
    if (answer) return answer(address, sink);
    // The same page is sent whatever address was asked for, so a test that needs other content
    // sets `answer` before the run.
    sink.Start("text/html");
    sink.Receive(testing::SampleBytes("zumie200512.html"));
    return {true};
  }

  // Called anew for each download, so it may also change the run's state in the middle of a fetch,
  // as the signal test does.
  std::function<DownloadResult(const std::string&, BodySink&)> answer;
  std::vector<std::string> addresses;
};

// Files in memory: what each path holds once committed; a path in `refused` cannot be opened, one
// in `fullAt` fails its writes, one in `unflushable` its flush.
class MemoryFiles final : public FileOpener {
 public:
  std::unique_ptr<OutputFile> Open(const fs::path& path) override {
    // Paths are compared as they were passed, with nothing resolved, so a test must spell the
    // fault's path just as the argument spells it. The word given here comes first in what(),
    // which lets the tests look for "refused", "full" or "io" after the path.
    if (path == refused) throw std::system_error(EACCES, std::generic_category(), "refused");
    return std::make_unique<File>(*this, path);
  }

  // An entry appears only through Commit, even for a file with no bytes, so an empty map proves
  // that no output was committed.
  std::map<fs::path, std::string> committed;
  fs::path refused, fullAt, unflushable;

 private:
  class File final : public OutputFile {
   public:
    // Each file holds a reference to the MemoryFiles that opened it, which must therefore outlive
    // it.
    File(MemoryFiles& files, fs::path path) : files_(files), path_(std::move(path)) {}
    void Write(std::string_view bytes) override {
      // Thrown before anything is added, and at the first write already, however few bytes it
      // brings.
      if (path_ == files_.fullAt) throw std::system_error(ENOSPC, std::generic_category(), "full");
      bytes_ += bytes;
    }
    void Flush() override {
      if (path_ == files_.unflushable) throw std::system_error(EIO, std::generic_category(), "io");
    }
    // The bytes stay in the file object until here. One that is destroyed without a commit leaves
    // the map as it was, and a second commit to the same path replaces the first.
    void Commit() override { files_.committed[path_] = bytes_; }

   private:
    MemoryFiles& files_;
    fs::path path_;
    std::string bytes_;
  };
};

// A run on the fakes, its limits and streams kept.
struct FakeRun {
  // The services are built for each call, but what they refer to belongs to the FakeRun, so
  // addresses, texts and ticks would add up over several calls. The tests take a fresh FakeRun for
  // each run.
  int Run(const std::vector<std::string>& arguments) {
    RankServices services{out,
                          errors,
                          clock,
                          files,
                          [this](const DownloadLimits& made, std::function<bool()> stop) {
                            // Filled only when the run asks for its downloader, so an empty
                            // `limits` afterwards tells that it never got that far.
                            limits = made;
                            stopRequested = std::move(stop);
                            // The run owns and destroys the downloader it receives. It gets a
                            // wrapper, so that the FakeDownloader and its list of addresses are
                            // still there to check.
                            return std::make_unique<Forwarding>(downloader);
                          },
                          [this] { return signal; }};
    return RunRank(arguments, ArgumentEncoding::Utf8, services);
  }

  // Hands each download to the run's FakeDownloader, which outlives the run.
  class Forwarding final : public Downloader {
   public:
    explicit Forwarding(FakeDownloader& to) : to_(to) {}
    DownloadResult Download(const std::string& address, BodySink& sink) override {
      return to_.Download(address, sink);
    }

   private:
    FakeDownloader& to_;
  };

  CapturedOutput out, errors;
  InstantTickClock clock;
  MemoryFiles files;
  FakeDownloader downloader;
  std::optional<DownloadLimits> limits;
  std::function<bool()> stopRequested;
  // 0 stands for no signal; another value is the number that the run adds to 128 for its exit
  // status.
  int signal = 0;
};

TEST(RankStepsTest, EveryMonthFetchedWritesTheRankingThroughTheFileOpener) {
  FakeRun run;
  EXPECT_EQ(run.Run({"--url", kCgi, "--month", "2005/12", "--format", "csv", "--output", "r.csv"}),
            0);
  EXPECT_EQ(run.downloader.addresses, std::vector<std::string>{kDecember});
  // Checked before the lookup below, whose operator[] would itself add an empty entry for a
  // missing path.
  ASSERT_EQ(run.files.committed.count("r.csv"), 1u);
  EXPECT_THAT(run.files.committed["r.csv"], HasSubstr("2005/12"));
  EXPECT_EQ(run.errors.Utf8(), "");
}

TEST(RankStepsTest, ASlowBodyFailsTheMonthAfterEveryTryAndKeepsTheOutput) {
  FakeRun run;
  run.downloader.answer = [](const std::string&, BodySink& sink) {
    sink.Start("text/html");
    // Part of a page arrives before the failure, so each try also leaves a started body behind
    // that must not be ranked.
    sink.Receive("<html>");
    return DownloadResult::Failed(FailureCause::TimeOut, "the transfer was too slow", false);
  };
  EXPECT_EQ(run.Run({"--url", kCgi, "--month", "2005/12", "--output", "r.txt"}), 1);
  // The first try plus kMaxRestarts further ones, all for the single month asked.
  EXPECT_EQ(run.downloader.addresses.size(), 1u + kMaxRestarts);
  // The waits between the tries, 1 s, 2 s and 4 s, on the instant clock.
  EXPECT_GE(run.clock.Ticks(), 7000u);
  // A tick is a millisecond here, so the waits make 1000 + 2000 + 4000 = 7000. The narrow upper
  // bound would catch one wait too many.
  EXPECT_LT(run.clock.Ticks(), 7050u);
  EXPECT_THAT(run.errors.Utf8(), HasSubstr(std::string("zumie-rank: 2005/12: the transfer was too "
                                                       "slow for ") +
                                           kDecember + "\n"));
  EXPECT_THAT(run.errors.Utf8(), HasSubstr("r.txt is left as it was"));
  EXPECT_TRUE(run.files.committed.empty());
}

TEST(RankStepsTest, TheDownloaderIsMadeForTheOptionsLimitsAndStopsOnASignal) {
  FakeRun run;
  EXPECT_EQ(run.Run({"--url", kCgi, "--month", "2005/12", "--timeout", "7", "--max-page-mb", "3"}),
            0);
  ASSERT_TRUE(run.limits);
  EXPECT_EQ(run.limits->totalTimeout, std::chrono::seconds(7));
  // Megabytes are binary: 3 << 20 is 3,145,728 bytes.
  EXPECT_EQ(run.limits->maxPageBytes, std::uint64_t{3} << 20);
  ASSERT_TRUE(run.stopRequested);
  // The same function is asked twice, with the signal changed in between: it has to look at the
  // signal each time and not keep its first answer.
  EXPECT_FALSE(run.stopRequested());
  run.signal = 2;
  EXPECT_TRUE(run.stopRequested());
}

TEST(RankStepsTest, AnOutputThatCannotBeOpenedEndsTheRunBeforeAnyFetch) {
  FakeRun run;
  run.files.refused = "chart.svg";
  EXPECT_EQ(run.Run({"--url", kCgi, "--month", "2005/12", "--chart", "chart.svg"}), 1);
  EXPECT_THAT(run.errors.Utf8(), HasSubstr("zumie-rank: cannot write chart.svg: refused"));
  // No address was asked for, so the outputs are opened ahead of the first download and a bad path
  // costs no fetching.
  EXPECT_TRUE(run.downloader.addresses.empty());
}

// The report and the chart are both written and flushed before either is committed: a failure of
// either, at its write or its flush, leaves both as they were.
TEST(RankStepsTest, AFailureOfEitherOutputCommitsNeither) {
  struct Case {
    // A pointer to member picks which of the fault paths a case sets, so one loop covers failed
    // writes and failed flushes alike.
    fs::path MemoryFiles::*fault;
    fs::path file;
    const char* words;
  };
  const Case cases[] = {
      {&MemoryFiles::fullAt, "chart.svg", "cannot write chart.svg: full"},
      {&MemoryFiles::fullAt, "r.csv", "cannot write r.csv: full"},
      {&MemoryFiles::unflushable, "r.csv", "cannot write r.csv: io"},
      {&MemoryFiles::unflushable, "chart.svg", "cannot write chart.svg: io"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    FakeRun run;
    run.files.*c.fault = c.file;
    // Both outputs are named in each case, although only one fails: the empty map below then shows
    // that the healthy one was held back as well.
    EXPECT_EQ(run.Run({"--url", kCgi, "--month", "2005/12", "--format", "csv", "--output", "r.csv",
                       "--chart", "chart.svg"}),
              1);
    EXPECT_THAT(run.errors.Utf8(), HasSubstr(std::string("zumie-rank: ") + c.words));
    EXPECT_TRUE(run.files.committed.empty());
  }
  // The same pair of outputs with no fault set commits both, so the empty maps above come from the
  // faults.
  FakeRun whole;
  EXPECT_EQ(
      whole.Run({"--url", kCgi, "--month", "2005/12", "--output", "r.csv", "--chart", "chart.svg"}),
      0);
  EXPECT_EQ(whole.files.committed.size(), 2u);
}

// The alias file's read asks for a signal as it goes: a long file does not hold the run.
TEST(RankStepsTest, ASignalDuringTheAliasFilesReadStopsTheRunBeforeAnyFetch) {
  // The alias file is read from the real disk and not through MemoryFiles, which only opens
  // outputs, so it needs a real folder.
  testing::ScopedTempDir folder;
  const fs::path aliases = folder.Path() / "aliases.txt";
  testing::WriteBytes(aliases, "ken = Ｋｅｎ\n");
  FakeRun run;
  // Raised before the run starts, so the first question finds it. The status is 128 + 2 = 130.
  run.signal = 2;
  EXPECT_EQ(run.Run({"--url", kCgi, "--month", "2005/12", "--aliases", aliases.string()}), 128 + 2);
  EXPECT_THAT(run.errors.Utf8(), HasSubstr("zumie-rank: stopped by signal 2\n"));
  EXPECT_TRUE(run.downloader.addresses.empty());
}

// The names said to be unwritable in the encoding are those the report writes: not a name past
// --top, nor one that the alias file shows under another of its group.
TEST(RankStepsTest, TheNamesTheEncodingCannotWriteAreCountedAmongTheNamesWritten) {
  testing::ScopedTempDir folder;
  const fs::path aliases = folder.Path() / "aliases.txt";
  // The four bytes are U+1F600 in UTF-8, so the group joins "ken" with the page's "ken\U0001F600".
  testing::WriteBytes(aliases, "ken = ken\xF0\x9F\x98\x80\n");
  struct Case {
    std::vector<std::string> arguments;
    // The rows written, after the header.
    std::string rows;
  };
  // The page gives the emoji 3 comments, "ken" 2 and "ken" with the emoji 1, so two names cannot
  // be written in cp932. --top 1 leaves only the first of them. The alias group shows 2 + 1 = 3
  // under "ken", level with the emoji at rank 1, which again leaves one "?" and a count of 1.
  const Case cases[] = {
      {{"--top", "1"}, "1\t?\t3\t2005/12\n"},
      {{"--aliases", aliases.string()}, "1\t?\t3\t2005/12\n1\tken\t3\t2005/12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    FakeRun run;
    run.downloader.answer = [](const std::string&, BodySink& sink) {
      Text list(kListMarker);
      for (const Text name :
           {U"\U0001F600", U"\U0001F600", U"\U0001F600", U"ken", U"ken", U"ken\U0001F600"}) {
        // The marker already stands before the first entry, so <LI> goes only before the later
        // ones; a list longer than the marker holds an entry.
        if (list.size() > kListMarker.size()) list += U"<LI>";
        list += name + U" 2005/12/01 21:00<BR>" + Text(120, U'x') + U"\r\n";
      }
      // The body is sent in UTF-8, which can hold the emoji, and the content type has to say so.
      sink.Start("text/html; charset=UTF-8");
      sink.Receive(ToUtf8(U"<h2>2005/12 の日記</h2><h3>y</h3>\r\n" + list + U"</Font></ul>\r\n"));
      return DownloadResult(true);
    };
    std::vector<std::string> arguments = {"--url",    kCgi,  "--month",    "2005/12",
                                          "--format", "tsv", "--encoding", "cp932"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(run.Run(arguments), 0);
    const std::string& out = run.out.Bytes();
    // Drops the header row. Without any line break, npos + 1 wraps to 0 and the whole output is
    // compared, which fails the test instead of throwing.
    EXPECT_EQ(out.substr(out.find('\n') + 1), c.rows);
    EXPECT_EQ(run.errors.Utf8(),
              "zumie-rank: 1 names hold characters that --encoding cp932 cannot write; each shows "
              "as \"?\". --encoding utf-8 writes every name\n");
  }
}

// With --suggest-aliases the names written are the suggestions' own.
TEST(RankStepsTest, TheSuggestedNamesTheEncodingCannotWriteAreCounted) {
  FakeRun run;
  run.downloader.answer = [](const std::string&, BodySink& sink) {
    Text list(kListMarker);
    for (const Text name : {U"ken\U0001F600", U"KEN\U0001F600", U"ｋｅｎ\U0001F600", U"ken"}) {
      if (list.size() > kListMarker.size()) list += U"<LI>";
      list += name + U" 2005/12/01 21:00<BR>" + Text(120, U'x') + U"\r\n";
    }
    sink.Start("text/html; charset=UTF-8");
    sink.Receive(ToUtf8(U"<h2>2005/12 の日記</h2><h3>y</h3>\r\n" + list + U"</Font></ul>\r\n"));
    return DownloadResult(true);
  };
  EXPECT_EQ(
      run.Run({"--url", kCgi, "--month", "2005/12", "--suggest-aliases", "--encoding", "cp932"}),
      0);
  // The three names with the emoji differ only in case and width and form one suggestion; plain
  // "ken" stays out of it. The bytes are the full-width "ken" in cp932, two for each letter,
  // followed by the emoji's "?". Names on both sides of the "=" count, hence 3 below.
  EXPECT_EQ(run.out.Bytes(), "ken? = KEN?, \x82\x8B\x82\x85\x82\x8E?\n");
  EXPECT_EQ(run.errors.Utf8(),
            "zumie-rank: 3 names hold characters that --encoding cp932 cannot write; each shows "
            "as \"?\". --encoding utf-8 writes every name\n");
}

// The text table's columns hold what is written: in cp932 each emoji is one "?", not two columns.
TEST(RankStepsTest, TheTextTableIsAlignedOnTheNamesAsWritten) {
  FakeRun run;
  run.downloader.answer = [](const std::string&, BodySink& sink) {
    Text list(kListMarker);
    for (const Text name : {U"\U0001F600\U0001F600\U0001F600", U"kenji", U"kenji"}) {
      if (list.size() > kListMarker.size()) list += U"<LI>";
      list += name + U" 2005/12/01 21:00<BR>x\r\n";
    }
    sink.Start("text/html; charset=UTF-8");
    sink.Receive(ToUtf8(U"<h2>2005/12 の日記</h2><h3>y</h3>\r\n" + list + U"</Font></ul>\r\n"));
    return DownloadResult(true);
  };
  EXPECT_EQ(run.Run({"--url", kCgi, "--month", "2005/12", "--encoding", "cp932"}), 0);
  // The output is in cp932, so it is decoded first and can be compared with a UTF-8 literal.
  EXPECT_EQ(ToUtf8(DecodeBytes(run.out.Bytes(), Charset::Cp932)),
            "順位  名前   回数  日付\n"
            "   1  kenji     2  2005/12\n"
            "   2  ???       1  2005/12\n");
}

TEST(RankStepsTest, ASignalDuringTheFetchStopsTheRunAndCommitsNothing) {
  FakeRun run;
  run.downloader.answer = [&run](const std::string&, BodySink& sink) {
    // The signal comes during the first month's download, which still ends well, so it is the
    // signal and not a failed fetch that stops the run.
    run.signal = 15;
    sink.Start("text/html");
    sink.Receive(testing::SampleBytes("zumie200512.html"));
    return DownloadResult(true);
  };
  EXPECT_EQ(run.Run({"--url", kCgi, "--from", "2005/11", "--to", "2005/12", "--output", "r.txt"}),
            128 + 15);
  // Two months were asked for and one address was fetched: the run stopped before the second.
  EXPECT_EQ(run.downloader.addresses.size(), 1u);
  EXPECT_THAT(run.errors.Utf8(), HasSubstr("zumie-rank: stopped by signal 15\n"));
  EXPECT_TRUE(run.files.committed.empty());
}

TEST(RankStepsTest, ArgumentsThatEndTheRunAreAnsweredBeforeAnythingIsMade) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  for (const Case& c : {Case{{"--help"}, 0}, Case{{"--version"}, 0}, Case{{"--month", "x"}, 2}}) {
    FakeRun run;
    EXPECT_EQ(run.Run(c.arguments), c.status);
    EXPECT_FALSE(run.limits);
    EXPECT_TRUE(run.downloader.addresses.empty());
    // The streams are joined because the check is only that something was said, on whichever of
    // them.
    EXPECT_NE(run.out.Utf8() + run.errors.Utf8(), "");
  }
}

}  // namespace
}  // namespace zumie
