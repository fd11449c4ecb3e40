#include "app/win32/chart_painter_gdiplus.h"

// clang-format off
#include <windows.h>
#include <objidl.h>
#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>
// clang-format on

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/support/sample_chart.h"

namespace zumie {
namespace {

using testing::SampleChart;

// A PNG decoded by GDI+, as its pixels.
class DecodedPng {
 public:
  explicit DecodedPng(const std::string& bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(memory, TRUE, &stream);
    bitmap_.reset(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
  }
  int Width() const { return static_cast<int>(bitmap_->GetWidth()); }
  int Height() const { return static_cast<int>(bitmap_->GetHeight()); }
  ChartColour Pixel(int x, int y) const {
    Gdiplus::Color colour;
    bitmap_->GetPixel(x, y, &colour);
    return {colour.GetR(), colour.GetG(), colour.GetB()};
  }
  int Inked() const { return Inked(0, 0, Width(), Height()); }
  // The inked pixels of the area from (left, top), right and bottom left out.
  int Inked(int left, int top, int right, int bottom) const {
    int inked = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const ChartColour c = Pixel(x, y);
        if (c.red + c.green + c.blue < 3 * 160) ++inked;
      }
    }
    return inked;
  }
  bool SamePixels(const DecodedPng& other) const {
    if (Width() != other.Width() || Height() != other.Height()) return false;
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) {
        const ChartColour a = Pixel(x, y), b = other.Pixel(x, y);
        if (a.red != b.red || a.green != b.green || a.blue != b.blue) return false;
      }
    }
    return true;
  }

 private:
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

bool operator==(ChartColour a, ChartColour b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A chart of one character alone, in the sample chart's fonts.
ChartLayout OneCharacter(char32_t c) {
  ChartLayout chart;
  chart.width = chart.height = 40;
  chart.background = {255, 255, 255};
  // Taken from the sample chart, so the glyph test covers the fonts that a real chart asks for.
  chart.fontFamilies = SampleChart().fontFamilies;
  chart.texts.push_back({4, 32, Text(1, c), 26, ChartText::Anchor::Start, false, {0, 0, 0}});
  return chart;
}

class ChartPainterGdiplusTest : public ::testing::Test {
 protected:
  // Outlives the images in a test's body, which are destroyed before the fixture is.
  GdiplusSession gdiplus;
};

TEST_F(ChartPainterGdiplusTest, DrawsEachBarInItsColourAtOneAndTwoTimesTheSize) {
  const ChartLayout chart = SampleChart();
  for (const double scale : {1.0, 2.0}) {
    const std::string png = PaintChartPng(chart, scale);
    ASSERT_EQ(png.rfind("\x89PNG", 0), 0u);
    const DecodedPng image(png);
    EXPECT_EQ(image.Width(), static_cast<int>(600 * scale));
    // Rounded up, so a chart height with a fraction keeps its last partial row of pixels.
    EXPECT_EQ(image.Height(), static_cast<int>(std::ceil(chart.height * scale)));
    EXPECT_TRUE(image.Pixel(1, 1) == chart.background);
    for (const ChartBox& bar : chart.boxes) {
      // Halfway down the bar, scaled before rounding: a bar at y 10 with height 8 is read at 14,
      // or at 28 for scale 2.
      const int y = static_cast<int>((bar.y + bar.height / 2) * scale);
      EXPECT_TRUE(image.Pixel(static_cast<int>((bar.x + bar.width / 2) * scale), y) == bar.fill)
          << scale;
      // Just past the bar's right end, where the background must show again; this catches a bar
      // drawn too long.
      EXPECT_TRUE(image.Pixel(static_cast<int>((bar.x + bar.width) * scale) + 1, y) ==
                  chart.background);
    }
  }
}

// Each Japanese character of the names is drawn as a glyph of its own: inked, and unlike the box
// drawn for a character that no font has.
TEST_F(ChartPainterGdiplusTest, DrawsTheJapaneseNamesAsGlyphsNotBoxes) {
  const DecodedPng missing(PaintChartPng(OneCharacter(U'\U0010FFFD'), 1));
  for (const char32_t c : Text(U"たろう山田花子ﾐｹ")) {
    const DecodedPng glyph(PaintChartPng(OneCharacter(c), 1));
    // Rules out a blank picture, which would also differ from the missing-character box.
    EXPECT_GT(glyph.Inked(), 20) << static_cast<unsigned>(c);
    EXPECT_FALSE(glyph.SamePixels(missing)) << static_cast<unsigned>(c);
  }
}

// The line of the names tied beyond the drawn rows is drawn under the last bar, and the image is
// no taller than the chart of its rows.
TEST_F(ChartPainterGdiplusTest, DrawsTheLineOfTheNamesBeyondTheRowsUnderTheLastBar) {
  const ChartLayout chart = testing::TiedChart();
  const ChartText& others = testing::OthersLine(chart);
  ASSERT_EQ(others.text, U"ほか 5 名");
  const DecodedPng image(PaintChartPng(chart, 2));
  EXPECT_EQ(image.Height(), static_cast<int>(std::ceil(chart.height * 2)));
  const ChartBox& last = chart.boxes.back();
  const int top = static_cast<int>((last.y + last.height) * 2) + 2;
  const int bottom = static_cast<int>(others.y * 2) + 6;
  ASSERT_LT(bottom, image.Height());
  EXPECT_GT(image.Inked(static_cast<int>(others.x * 2), top, static_cast<int>(others.x * 2) + 200,
                        bottom),
            50);
}

}  // namespace
}  // namespace zumie
