// The month store's goals, with zumie-rank in child processes against the loopback server in this
// one, over 120 months of the sample diary (each sample page in turn, its dates moved to the
// month it stands for):
//   a second run over the unchanged range: conditional requests only, 304 answers, the body
//   bytes received against the first run's, and the same output bytes; a month changed in between
//   downloaded whole and ranked as a run without the store ranks it;
//   --offline over the 120 stored months against zumie-rank --version, PAIRS pairs, median ratio;
//   the store's size on disk;
//   the peak memory of a month of 1,500,000 names with the store against --no-store, by
//   /usr/bin/time.
// usage: store_bench [PAIRS]

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/page_generator.h"
#include "common/charset.h"
#include "loopback/loopback_server.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using zumie::loopback::LoopbackServer;
using zumie::testing::ReadBytes;
using zumie::testing::ScopedTempDir;

struct Run {
  int status = -1;
  std::string output;
  double seconds = 0;
  double peakMegabytes = 0;
};

// Runs zumie-rank with the arguments, its output kept and its errors thrown away. With
// measurePeak its peak memory is measured by /usr/bin/time, whose child it then is: a child
// forked from this process would count this process's pages, as they were at the fork, in its
// own peak.
Run RunRank(const std::vector<std::string>& arguments, const fs::path& scratch,
            bool measurePeak = false) {
  const fs::path out = scratch / "rank-output";
  const fs::path peak = scratch / "rank-peak";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, 1) < 0 || !freopen("/dev/null", "w", stderr)) _exit(120);
    std::vector<char*> argv;
    if (measurePeak) {
      for (const char* word : {"/usr/bin/time", "-f", "%M", "-o"}) {
        argv.push_back(const_cast<char*>(word));
      }
      argv.push_back(const_cast<char*>(peak.c_str()));
    }
    argv.push_back(const_cast<char*>(ZUMIE_RANK_PROGRAM));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(121);
  }
  Run run;
  waitpid(pid, &run.status, 0);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!measurePeak) {
    run.output = ReadBytes(out);
    return run;
  }
  // In kilobytes; the last line, after any line of time's own about the child's status.
  std::string kilobytes = ReadBytes(peak);
  while (!kilobytes.empty() && kilobytes.back() == '\n') kilobytes.pop_back();
  run.peakMegabytes = std::atof(kilobytes.substr(kilobytes.rfind('\n') + 1).c_str()) / 1024.0;
  run.output = ReadBytes(out);
  return run;
}

bool Succeeded(const Run& run) { return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0; }

std::string MonthText(int index) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d/%02d", 2000 + index / 12, index % 12 + 1);
  return text;
}

std::string PageName(int index) {
  std::string month = MonthText(index);
  month.erase(4, 1);
  return "zumie" + month + ".html";
}

// Every occurrence of `from` in the bytes replaced by `to`.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
    bytes.replace(at, from.size(), to);
    at += to.size();
  }
  return bytes;
}

constexpr int kMonths = 120;

// Writes the 120 months 2000/01 to 2009/12 of the sample diary into the folder.
void WriteSampleMonths(const fs::path& folder) {
  const std::vector<std::string> samples = {"200409", "200410", "200411", "200412", "200512"};
  for (int i = 0; i < kMonths; ++i) {
    const std::string& sample = samples[static_cast<std::size_t>(i) % samples.size()];
    const std::string bytes = ReadBytes(fs::path(ZUMIE_SAMPLES_DIR) / ("zumie" + sample + ".html"));
    const std::string month = sample.substr(0, 4) + "/" + sample.substr(4);
    std::ofstream(folder / PageName(i), std::ios::binary) << Replaced(bytes, month, MonthText(i));
  }
}

struct ServerCounts {
  int requests = 0;
  int notModified = 0;
  std::uint64_t bodyBytes = 0;
};

ServerCounts CountsOf(const LoopbackServer& server) {
  ServerCounts counts;
  for (int i = 0; i < kMonths; ++i) {
    const std::string path = LoopbackServer::PagePath(PageName(i));
    counts.requests += server.RequestCount(path);
    counts.notModified += server.NotModifiedCount(path);
    counts.bodyBytes += server.BodyBytesSent(path);
  }
  return counts;
}

ServerCounts Since(const ServerCounts& now, const ServerCounts& before) {
  return {now.requests - before.requests, now.notModified - before.notModified,
          now.bodyBytes - before.bodyBytes};
}

// The bytes that the files under the folder take on disk, and their sizes.
std::pair<std::uint64_t, std::uint64_t> DiskUse(const fs::path& folder) {
  std::uint64_t blocks = 0, bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat st;
    if (stat(entry.path().c_str(), &st) != 0) continue;
    blocks += static_cast<std::uint64_t>(st.st_blocks) * 512;
    if (S_ISREG(st.st_mode)) bytes += static_cast<std::uint64_t>(st.st_size);
  }
  return {blocks, bytes};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  ScopedTempDir pages, store, scratch;
  WriteSampleMonths(pages.Path());
  LoopbackServer server(pages.Path());
  const std::vector<std::string> range = {"--url",     server.CgiAddress(),
                                          "--from",    MonthText(0),
                                          "--to",      MonthText(kMonths - 1),
                                          "--pause",   "0",
                                          "--format",  "csv",
                                          "--by-month"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = range;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const std::string storeFolder = store.Path().string();
  bool allMet = true;

  const Run first = RunRank(with({"--store", storeFolder}), scratch.Path());
  const ServerCounts afterFirst = CountsOf(server);
  const Run second = RunRank(with({"--store", storeFolder}), scratch.Path());
  const ServerCounts secondCounts = Since(CountsOf(server), afterFirst);
  const double bodyShare =
      static_cast<double>(secondCounts.bodyBytes) / static_cast<double>(afterFirst.bodyBytes);
  const bool unchangedMet =
      Succeeded(first) && Succeeded(second) && secondCounts.requests == kMonths &&
      secondCounts.notModified == kMonths && bodyShare <= 0.05 && second.output == first.output;
  allMet = allMet && unchangedMet;
  std::printf(
      "unchanged range of %d months: first run %d requests, %llu body bytes; second run %d "
      "requests, %d answered 304, %llu body bytes (%.2f %% of the first); same output: %s; %s\n",
      kMonths, afterFirst.requests, static_cast<unsigned long long>(afterFirst.bodyBytes),
      secondCounts.requests, secondCounts.notModified,
      static_cast<unsigned long long>(secondCounts.bodyBytes), bodyShare * 100,
      second.output == first.output ? "yes" : "no", Verdict(unchangedMet));

  // One month changes on the server: a new comment by a new name.
  const fs::path changed = pages.Path() / PageName(kMonths / 2);
  std::string bytes = ReadBytes(changed);
  const std::string month = MonthText(kMonths / 2);
  const std::size_t list = bytes.find("<LI>");
  bytes.insert(list + 4, "newcomer " + month + "/28 23:59<BR>hello\r\n<LI>");
  std::ofstream(changed, std::ios::binary | std::ios::trunc) << bytes;
  const ServerCounts beforeChange = CountsOf(server);
  const Run third = RunRank(with({"--store", storeFolder}), scratch.Path());
  const ServerCounts thirdCounts = Since(CountsOf(server), beforeChange);
  const Run fresh = RunRank(with({"--no-store"}), scratch.Path());
  const bool changedMet = Succeeded(third) && thirdCounts.notModified == kMonths - 1 &&
                          thirdCounts.bodyBytes == bytes.size() && third.output == fresh.output &&
                          third.output != first.output &&
                          third.output.find("newcomer") != std::string::npos;
  allMet = allMet && changedMet;
  std::printf(
      "one month changed: %d answered 304, %llu body bytes (the changed page has %zu); output as "
      "without the store: %s; %s\n",
      thirdCounts.notModified, static_cast<unsigned long long>(thirdCounts.bodyBytes), bytes.size(),
      third.output == fresh.output ? "yes" : "no", Verdict(changedMet));

  // --offline against --version, one after the other, the order turned each pair.
  std::vector<double> ratios, offline, version;
  bool offlineSucceeded = true;
  for (int i = 0; i < pairs; ++i) {
    Run a, b;
    if (i % 2 == 0) {
      a = RunRank(with({"--store", storeFolder, "--offline"}), scratch.Path());
      b = RunRank({"--version"}, scratch.Path());
    } else {
      b = RunRank({"--version"}, scratch.Path());
      a = RunRank(with({"--store", storeFolder, "--offline"}), scratch.Path());
    }
    offlineSucceeded = offlineSucceeded && Succeeded(a) && a.output == third.output;
    offline.push_back(a.seconds);
    version.push_back(b.seconds);
    ratios.push_back(a.seconds / b.seconds);
  }
  const double ratio = Median(ratios);
  const bool offlineMet = offlineSucceeded && ratio <= 3.0;
  allMet = allMet && offlineMet;
  std::printf(
      "--offline over %d stored months: %.1f ms, --version %.1f ms; ratio median %.2f "
      "[%.2f-%.2f] of %d pairs; same output as online: %s; %s\n",
      kMonths, Median(offline) * 1000, Median(version) * 1000, ratio,
      *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), pairs, offlineSucceeded ? "yes" : "no",
      Verdict(offlineMet));

  const auto [disk, size] = DiskUse(store.Path());
  const bool sizeMet = disk <= 1000000;
  allMet = allMet && sizeMet;
  std::printf("store of %d months: %llu bytes on disk, %llu bytes of files; %s\n", kMonths,
              static_cast<unsigned long long>(disk), static_cast<unsigned long long>(size),
              Verdict(sizeMet));

  // A crowded month: the comments go to the month's file as they are found.
  {
    ScopedTempDir crowdedPages, crowdedStore;
    std::size_t characters = 0;
    {
      const zumie::Text page = zumie::bench::CrowdedMonthPage(100000000, 1500000);
      characters = page.size();
      const std::string encoded = zumie::EncodeText(page, zumie::Charset::EucJpMs);
      std::ofstream(crowdedPages.Path() / "zumie200512.html", std::ios::binary) << encoded;
    }
    LoopbackServer crowded(crowdedPages.Path());
    const std::vector<std::string> month = {"--url",   crowded.CgiAddress(), "--month",
                                            "2005/12", "--max-page-mb",      "1024"};
    std::vector<double> without, withStore;
    bool succeeded = true;
    for (int i = 0; i < 3; ++i) {
      std::vector<std::string> plain = month, stored = month;
      plain.push_back("--no-store");
      stored.insert(stored.end(), {"--store", crowdedStore.Path().string(), "--refresh"});
      const Run a = RunRank(plain, scratch.Path(), true);
      const Run b = RunRank(stored, scratch.Path(), true);
      succeeded = succeeded && Succeeded(a) && Succeeded(b) && a.output == b.output;
      without.push_back(a.peakMegabytes);
      withStore.push_back(b.peakMegabytes);
    }
    const double memoryRatio = Median(withStore) / Median(without);
    const bool memoryMet = succeeded && memoryRatio <= 1.1;
    allMet = allMet && memoryMet;
    std::printf(
        "month of 1500000 names (%zu characters): peak RSS %.1f MB with the store, %.1f MB "
        "without; ratio %.3f (medians of 3); %s\n",
        characters, Median(withStore), Median(without), memoryRatio, Verdict(memoryMet));
  }
  return allMet ? 0 : 1;
}
