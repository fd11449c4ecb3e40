#pragma once

#include <string>

#include "report/chart_layout.h"

namespace zumie {

// GDI+ started for the life of the object; the chart painter needs one.
class GdiplusSession {
 public:
  // Throws std::runtime_error when GDI+ cannot start.
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  unsigned long long token_ = 0;
};

// The chart drawn with GDI+ as PNG bytes, every place multiplied by scale: 1 gives the 600-pixel
// image a diary shows, 2 the sharp one for high-density screens. Throws std::runtime_error when
// GDI+ fails.
std::string PaintChartPng(const ChartLayout& chart, double scale);

}  // namespace zumie
