#include "app/window/chart_painter.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "tests/support/sample_chart.h"

namespace zumie {
namespace {

using testing::SampleChart;

// One character drawn alone in the chart's font, black on white.
QImage Glyph(const ChartLayout& chart, char32_t c) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(ChartFont(chart, 26, false));
  painter.setPen(Qt::black);
  painter.drawText(QPointF(4, 32), QString::fromUcs4(&c, 1));
  return image;
}

int InkedPixels(const QImage& image, const QRect& area) {
  int inked = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 160) ++inked;
    }
  }
  return inked;
}

TEST(ChartPainterTest, DrawsEachBarInItsColourAtOneAndTwoTimesTheSize) {
  const ChartLayout chart = SampleChart();
  for (const double scale : {1.0, 2.0}) {
    const QImage image = PaintChart(chart, scale);
    EXPECT_EQ(image.width(), static_cast<int>(600 * scale));
    EXPECT_EQ(image.height(), static_cast<int>(std::ceil(chart.height * scale)));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
    for (const ChartBox& bar : chart.boxes) {
      const QPoint middle(static_cast<int>((bar.x + bar.width / 2) * scale),
                          static_cast<int>((bar.y + bar.height / 2) * scale));
      EXPECT_EQ(image.pixel(middle), qRgb(bar.fill.red, bar.fill.green, bar.fill.blue)) << scale;
      // Just past the bar's end the background shows again, before the count.
      EXPECT_EQ(image.pixel(static_cast<int>((bar.x + bar.width) * scale) + 1, middle.y()),
                qRgb(255, 255, 255));
    }
  }
  const QImage png = QImage::fromData(QByteArray::fromStdString(PngBytes(PaintChart(chart, 2))));
  EXPECT_EQ(png.size(), PaintChart(chart, 2).size());
}

// Each Japanese character of the names is drawn as a glyph of its own: inked, and unlike the box
// drawn for a character that no font has.
TEST(ChartPainterTest, DrawsTheJapaneseNamesAsGlyphsNotBoxes) {
  const ChartLayout chart = SampleChart();
  const QImage missing = Glyph(chart, U'\U0010FFFD');
  for (const char32_t c : Text(U"たろう山田花子ﾐｹ")) {
    const QImage glyph = Glyph(chart, c);
    EXPECT_GT(InkedPixels(glyph, glyph.rect()), 20) << static_cast<unsigned>(c);
    EXPECT_NE(glyph, missing) << static_cast<unsigned>(c);
  }
  // And the chart has ink where the names are, left of the bars.
  const QImage image = PaintChart(chart, 2);
  const ChartBox& first = chart.boxes[0];
  const QRect names(40, static_cast<int>(first.y * 2), static_cast<int>(first.x * 2) - 60,
                    static_cast<int>(first.height * 2));
  EXPECT_GT(InkedPixels(image, names), 50);
}

// The line of the names tied beyond the drawn rows is drawn under the last bar, and the image is
// no taller than the chart of its rows.
TEST(ChartPainterTest, DrawsTheLineOfTheNamesBeyondTheRowsUnderTheLastBar) {
  const ChartLayout chart = testing::TiedChart();
  const ChartText& others = testing::OthersLine(chart);
  ASSERT_EQ(others.text, U"ほか 5 名");
  const QImage image = PaintChart(chart, 2);
  EXPECT_EQ(image.height(), static_cast<int>(std::ceil(chart.height * 2)));
  const ChartBox& last = chart.boxes.back();
  const int top = static_cast<int>((last.y + last.height) * 2) + 2;
  const QRect line(static_cast<int>(others.x * 2), top, 200,
                   static_cast<int>(others.y * 2) + 6 - top);
  EXPECT_GT(InkedPixels(image, line), 50);
  EXPECT_LT(line.bottom(), image.height());
}

}  // namespace
}  // namespace zumie
