/*
 * Turns a laid-out chart into a picture and then into PNG bytes. PaintChart fills the background,
 * then the boxes, then the texts, so later items cover earlier ones. It draws in the layout's own
 * units and leaves the scaling to the painter. PngBytes encodes the finished image in memory.
 */
#include "app/window/chart_painter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace zumie {
namespace {

QColor ToQColor(ChartColour colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace

QFont ChartFont(const ChartLayout& chart, int pixelSize, bool bold) {
  QStringList families;
  for (const Text& family : chart.fontFamilies) families << QString::fromStdU32String(family);
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QImage PaintChart(const ChartLayout& chart, double scale) {
  // Rounding up keeps a partly covered last pixel: a width of 333 at scale 1.5 is 499.5 and gives
  // 500 pixels.
  QImage image(static_cast<int>(std::ceil(chart.width * scale)),
               static_cast<int>(std::ceil(chart.height * scale)), QImage::Format_RGB32);
  image.fill(ToQColor(chart.background));
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  painter.scale(scale, scale);
  for (const ChartBox& box : chart.boxes) {
    painter.fillRect(QRectF(box.x, box.y, box.width, box.height), ToQColor(box.fill));
  }
  for (const ChartText& text : chart.texts) {
    const QFont font = ChartFont(chart, static_cast<int>(std::lround(text.size)), text.bold);
    const QString line = QString::fromStdU32String(text.text);
    double x = text.x;
    if (text.anchor == ChartText::Anchor::End) x -= QFontMetricsF(font).horizontalAdvance(line);
    painter.setFont(font);
    painter.setPen(ToQColor(text.colour));
    painter.drawText(QPointF(x, text.y), line);
  }
  return image;
}

std::string PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("the image could not be made a PNG");
  return bytes.toStdString();
}

}  // namespace zumie
