// Decoding of a downloaded page: the bytes go through a whole fetch (the page decoder's one pass,
// in pieces of every size, and the paced reading) and the page text is checked against the steps
// it stands for done one by one (EUC-JP-MS decoding, each character through CP932 but the JIS X
// 0212 ones that CP932 cannot hold, the line rule), and these against iconv where the build has
// it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/charset.h"
#include "common/event_pump.h"
#include "common/month_state.h"
#include "common/tick_clock.h"
#include "fuzz/charset_reference.h"
#include "fuzz/fuzz_check.h"
#include "retrieval/fetch_month_page.h"
#include "tests/support/collected_text.h"

namespace zumie {
namespace {

// "Downloads" the fuzzed bytes: hands them to the sink in pieces whose sizes the first byte sets,
// so that codes and line ends fall across pieces.
class BytesDownloader final : public Downloader {
 public:
  explicit BytesDownloader(std::string_view bytes) : bytes_(bytes) {}
  DownloadResult Download(const std::string&, BodySink& sink) override {
    // Declared, so that the bytes are read as EUC-JP whatever else they might pass for.
    sink.Start("text/html; charset=EUC-JP");
    const std::size_t piece = bytes_.empty() ? 1 : 1 + static_cast<unsigned char>(bytes_[0]) % 7;
    for (std::size_t at = 0; at < bytes_.size(); at += piece)
      sink.Receive(bytes_.substr(at, piece));
    return {true, "", false};
  }

 private:
  std::string_view bytes_;
};

// The fetch's seams to the window: the month's states are ignored, the rounds of events are
// counted.
class CountingWindow final : public MonthProgress, public EventPump {
 public:
  void ShowMonthState(MonthState) override {}
  void ProcessPendingEvents() override { ++eventRounds; }

  int eventRounds = 0;
};

// The line rule stated plainly: a CR ends a line, and so does a CR LF; both are dropped. Returns
// the joined text and the number of lines (the last one counts only when it is not empty).
std::pair<Text, int> JoinLines(const Text& text) {
  Text joined;
  int lines = 0;
  bool lineOpen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'\r') {
      joined += text[i];
      lineOpen = true;
      continue;
    }
    ++lines;
    lineOpen = false;
    if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
  }
  return {joined, lines + (lineOpen ? 1 : 0)};
}

// The page decoder's reading of EUC-JP, a character at a time: each character of EUC-JP-MS
// re-encoded as CP932 and read back, but one of a three-byte code (JIS X 0212) that CP932 cannot
// hold, which stays as it is.
Text ThroughCp932(const Text& eucText) {
  Text through;
  for (const char32_t c : eucText) {
    const Text one(1, c);
    const std::string inCp932 = EncodeText(one, Charset::Cp932);
    const bool kept = inCp932 == "?" && c != U'?' && c != U'\uFFFD' &&
                      EncodeText(one, Charset::EucJpMs).size() == 3;
    through += kept ? one : DecodeBytes(inCp932, Charset::Cp932);
  }
  return through;
}

}  // namespace
}  // namespace zumie

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumie;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The one-pass re-encoding keeps its contract: the same as decoding, then encoding.
  const std::string converted = ConvertBytes(bytes, Charset::EucJpMs, Charset::Cp932);
  ZUMIE_FUZZ_CHECK(converted == EncodeText(DecodeBytes(bytes, Charset::EucJpMs), Charset::Cp932));
  // What the encoder wrote is valid CP932: decoding it replaces nothing.
  const Text decoded = DecodeBytes(converted, Charset::Cp932);
  ZUMIE_FUZZ_CHECK(decoded.find(U'\uFFFD') == Text::npos);
  // The tables give what iconv gives, byte for byte, the fuzzed bytes read in either set too.
  if (const CharsetReference* iconv = IconvReference()) {
    ZUMIE_FUZZ_CHECK(converted == iconv->convert(bytes, Charset::EucJpMs, Charset::Cp932));
    ZUMIE_FUZZ_CHECK(decoded == iconv->decode(converted, Charset::Cp932));
    for (const Charset charset : {Charset::EucJpMs, Charset::Cp932}) {
      ZUMIE_FUZZ_CHECK(DecodeBytes(bytes, charset) == iconv->decode(bytes, charset));
    }
  }

  BytesDownloader downloader(bytes);
  CountingWindow window;
  InstantTickClock clock;
  testing::CollectedText collected;
  const FetchedPage page =
      FetchMonthPage(U"http://127.0.0.1/fuzz.html", collected, downloader, window, window, clock);

  ZUMIE_FUZZ_CHECK(page.arrived && page.download.succeeded);
  const Text pageText(collected.text.begin(), collected.text.end());
  // Every CR ends a line, so none is left in the page text.
  ZUMIE_FUZZ_CHECK(pageText.find(U'\r') == Text::npos);
  const auto [expected, lines] = JoinLines(ThroughCp932(DecodeBytes(bytes, Charset::EucJpMs)));
  ZUMIE_FUZZ_CHECK(pageText == expected);
  // Two rounds of events in the Pause after each line, one after the download, one after reading.
  ZUMIE_FUZZ_CHECK(window.eventRounds == 2 * lines + 2);
  // The marker is found wherever it lies, across pieces too.
  const Text marker(kServerNotFoundMarker.begin(), kServerNotFoundMarker.end());
  ZUMIE_FUZZ_CHECK(page.serverNotFound == (pageText.find(marker) != Text::npos));
  return 0;
}
