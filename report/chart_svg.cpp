/*
 * Turns a finished ChartLayout into SVG text: an opening tag with the size and fonts, a background
 * rectangle, the boxes, then the texts. SVG paints in document order, so the background must come
 * first and the texts last to stay visible over the boxes. Numbers taken from the layout go
 * through Number and colours through Colour.
 */
#include "report/chart_svg.h"

#include <cstdio>

#include "report/append_text.h"
#include "report/markup_text.h"
#include "report/report_pieces.h"

namespace zumie {
namespace {

// Keeps one decimal place: 12.34 gives 12.3.
Text Number(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.1f", value);
  return FromUtf8(digits);
}

// The buffer is an exact fit: the hash sign, six hex digits and the closing null take its 8
// characters. Red 255, green 0, blue 16 gives #ff0010.
Text Colour(ChartColour colour) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return FromUtf8(digits);
}

}  // namespace

void WriteChartSvg(const ChartLayout& chart, const ReportWriter& write) {
  ReportPieces out(write);
  Text fonts;
  for (const Text& family : chart.fontFamilies) {
    if (!fonts.empty()) fonts += U",";
    // The generic family must stay bare, since in quotes it would name a font called sans-serif.
    if (family == U"sans-serif") {
      fonts += family;
    } else {
      AppendText(fonts, U"'", family, U"'");
    }
  }
  const Text width = Number(chart.width), height = Number(chart.height);
  AppendText(
      out.Piece(),
      U"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"",
      U" width=\"", width, U"\" height=\"", height, U"\" viewBox=\"0 0 ", width, U" ", height,
      U"\" font-family=\"", MarkupText(fonts), U"\">\n",
      U"<rect width=\"100%\" height=\"100%\" fill=\"", Colour(chart.background), U"\"/>\n");
  out.LineDone();
  for (const ChartBox& box : chart.boxes) {
    AppendText(out.Piece(), U"<rect x=\"", Number(box.x), U"\" y=\"", Number(box.y), U"\" width=\"",
               Number(box.width), U"\" height=\"", Number(box.height), U"\" fill=\"",
               Colour(box.fill), U"\"/>\n");
    out.LineDone();
  }
  for (const ChartText& text : chart.texts) {
    Text& svg = out.Piece();
    AppendText(svg, U"<text x=\"", Number(text.x), U"\" y=\"", Number(text.y), U"\" font-size=\"",
               Number(text.size), U"\" fill=\"", Colour(text.colour), U"\"");
    if (text.bold) svg += U" font-weight=\"bold\"";
    if (text.anchor == ChartText::Anchor::End) svg += U" text-anchor=\"end\"";
    AppendText(svg, U">", MarkupText(text.text), U"</text>\n");
    out.LineDone();
  }
  out.Piece() += U"</svg>\n";
  out.Flush();
}

}  // namespace zumie
