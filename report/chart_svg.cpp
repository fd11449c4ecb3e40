#include "report/chart_svg.h"

#include <cstdio>

namespace zumie {
namespace {

Text Number(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.1f", value);
  return FromUtf8(digits);
}

Text Colour(ChartColour colour) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return FromUtf8(digits);
}

// Text as XML character data or an attribute's value.
Text Escaped(std::u32string_view text) {
  Text out;
  for (char32_t c : text) {
    switch (c) {
      case U'&':
        out += U"&amp;";
        break;
      case U'<':
        out += U"&lt;";
        break;
      case U'>':
        out += U"&gt;";
        break;
      case U'"':
        out += U"&quot;";
        break;
      case U'\'':
        out += U"&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

Text ChartSvg(const ChartLayout& chart) {
  Text fonts;
  for (const Text& family : chart.fontFamilies) {
    if (!fonts.empty()) fonts += U",";
    fonts += family == U"sans-serif" ? family : U"'" + family + U"'";
  }
  Text svg =
      U"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  svg += U" width=\"" + Number(chart.width) + U"\" height=\"" + Number(chart.height) +
         U"\" viewBox=\"0 0 " + Number(chart.width) + U" " + Number(chart.height) + U"\"";
  svg += U" font-family=\"" + Escaped(fonts) + U"\">\n";
  svg += U"<rect width=\"100%\" height=\"100%\" fill=\"" + Colour(chart.background) + U"\"/>\n";
  for (const ChartBox& box : chart.boxes) {
    svg += U"<rect x=\"" + Number(box.x) + U"\" y=\"" + Number(box.y) + U"\" width=\"" +
           Number(box.width) + U"\" height=\"" + Number(box.height) + U"\" fill=\"" +
           Colour(box.fill) + U"\"/>\n";
  }
  for (const ChartText& text : chart.texts) {
    svg += U"<text x=\"" + Number(text.x) + U"\" y=\"" + Number(text.y) + U"\" font-size=\"" +
           Number(text.size) + U"\" fill=\"" + Colour(text.colour) + U"\"";
    if (text.bold) svg += U" font-weight=\"bold\"";
    if (text.anchor == ChartText::Anchor::End) svg += U" text-anchor=\"end\"";
    svg += U">" + Escaped(text.text) + U"</text>\n";
  }
  svg += U"</svg>\n";
  return svg;
}

}  // namespace zumie
