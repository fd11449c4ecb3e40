#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "report/chart_layout.h"

namespace zumie {

// The chart drawn with QPainter, every place multiplied by scale: 1 gives the 600-pixel image a
// diary shows, 2 the sharp one for high-density screens.
QImage PaintChart(const ChartLayout& chart, double scale);

// The image as PNG bytes. Throws std::runtime_error when it cannot be encoded.
std::string PngBytes(const QImage& image);

// The font the chart's texts are drawn in, at a pixel size.
QFont ChartFont(const ChartLayout& chart, int pixelSize, bool bold);

}  // namespace zumie
