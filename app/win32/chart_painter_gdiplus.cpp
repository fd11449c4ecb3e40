/*
 * Draws a laid-out chart into an off-screen GDI+ bitmap and returns the bitmap encoded as PNG. The
 * boxes are painted first and the texts over them, both in layout coordinates that one scale
 * transform turns into pixels. The finished bitmap is saved into a memory stream, whose bytes are
 * copied out. GDI+ reports trouble through status codes, which Check turns into exceptions. A
 * GdiplusSession has to be alive during the whole of PaintChartPng.
 */
#include "app/win32/chart_painter_gdiplus.h"

// GDI+ wants the Windows headers' min and max and the COM declarations first.
#include <objidl.h>
#include <windows.h>
// clang-format off
#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>
// clang-format on

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/text.h"
#include "platform/wide_text.h"

namespace zumie {
namespace {

void Check(Gdiplus::Status status, const char* what) {
  if (status != Gdiplus::Ok) {
    throw std::runtime_error(std::string("GDI+ could not ") + what + " (status " +
                             std::to_string(static_cast<int>(status)) + ")");
  }
}

Gdiplus::Color ToColor(ChartColour colour) {
  return Gdiplus::Color(255, colour.red, colour.green, colour.blue);
}

// The first of the chart's font families that the system has, or the generic sans-serif one.
std::unique_ptr<Gdiplus::FontFamily> ChooseFamily(const ChartLayout& chart) {
  for (const Text& name : chart.fontFamilies) {
    // GDI+ builds the object even for a family that is not installed, so only IsAvailable tells
    // whether it can be used.
    auto family = std::make_unique<Gdiplus::FontFamily>(WidenUtf8(ToUtf8(name)).c_str());
    if (family->IsAvailable()) return family;
  }
  return std::unique_ptr<Gdiplus::FontFamily>(Gdiplus::FontFamily::GenericSansSerif()->Clone());
}

CLSID PngEncoder() {
  UINT count = 0, size = 0;
  Check(Gdiplus::GetImageEncodersSize(&count, &size), "list its image encoders");
  // The size is in bytes and covers more than count structures: the strings they point to lie in
  // the same buffer, which must therefore outlive the search below.
  std::vector<unsigned char> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Check(Gdiplus::GetImageEncoders(count, size, encoders), "list its image encoders");
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(encoders[i].MimeType) == L"image/png") return encoders[i].Clsid;
  }
  throw std::runtime_error("GDI+ has no PNG encoder");
}

struct StreamRelease {
  void operator()(IStream* stream) const { stream->Release(); }
};

// The bytes a stream holds.
std::string StreamBytes(IStream* stream) {
  HGLOBAL memory = nullptr;
  if (FAILED(GetHGlobalFromStream(stream, &memory))) {
    throw std::runtime_error("the PNG stream holds no memory");
  }
  // The length comes from the stream, since the global block behind it can be larger than the data
  // written.
  STATSTG stat = {};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) {
    throw std::runtime_error("the PNG stream has no size");
  }
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  std::string out(bytes, static_cast<std::size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return out;
}

}  // namespace

GdiplusSession::GdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // When the start fails, Check throws out of the constructor, so the destructor never shuts down
  // a session that did not start.
  Check(Gdiplus::GdiplusStartup(&token, &input, nullptr), "start");
  token_ = token;
}

GdiplusSession::~GdiplusSession() { Gdiplus::GdiplusShutdown(static_cast<ULONG_PTR>(token_)); }

std::string PaintChartPng(const ChartLayout& chart, double scale) {
  // Sizes are rounded up so that no partial pixel is cut off: a height of 100.5 at scale 1 gives
  // 101 rows.
  Gdiplus::Bitmap bitmap(static_cast<INT>(std::ceil(chart.width * scale)),
                         static_cast<INT>(std::ceil(chart.height * scale)), PixelFormat32bppRGB);
  // A GDI+ constructor returns no status, so it is asked for afterwards.
  Check(bitmap.GetLastStatus(), "make the image");
  {
    // The block ends the Graphics object before the bitmap is saved.
    Gdiplus::Graphics graphics(&bitmap);
    Check(graphics.GetLastStatus(), "draw on the image");
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.Clear(ToColor(chart.background));
    // Everything drawn from here on is scaled, fonts included: a 12-pixel text at scale 2 comes
    // out 24 pixels high.
    graphics.ScaleTransform(static_cast<Gdiplus::REAL>(scale), static_cast<Gdiplus::REAL>(scale));
    for (const ChartBox& box : chart.boxes) {
      Gdiplus::SolidBrush brush(ToColor(box.fill));
      Check(graphics.FillRectangle(
                &brush, static_cast<Gdiplus::REAL>(box.x), static_cast<Gdiplus::REAL>(box.y),
                static_cast<Gdiplus::REAL>(box.width), static_cast<Gdiplus::REAL>(box.height)),
            "fill a bar");
    }
    const std::unique_ptr<Gdiplus::FontFamily> family = ChooseFamily(chart);
    // The typographic format leaves out the padding that GDI+ otherwise adds around a text, which
    // would shift it from its place.
    const std::unique_ptr<Gdiplus::StringFormat> format(
        Gdiplus::StringFormat::GenericTypographic()->Clone());
    for (const ChartText& text : chart.texts) {
      const INT style = text.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
      const auto size = static_cast<Gdiplus::REAL>(text.size);
      Gdiplus::Font font(family.get(), size, style, Gdiplus::UnitPixel);
      const std::wstring line = WidenUtf8(ToUtf8(text.text));
      // The layout gives the baseline; GDI+ places a text by the top of its line.
      const double ascent = text.size * family->GetCellAscent(style) / family->GetEmHeight(style);
      double x = text.x;
      // Here x is the text's right edge: with x at 100 and a measured width of 30, drawing starts
      // at 70.
      if (text.anchor == ChartText::Anchor::End) {
        Gdiplus::RectF bounds;
        graphics.MeasureString(line.c_str(), -1, &font, Gdiplus::PointF(0, 0), format.get(),
                               &bounds);
        x -= bounds.Width;
      }
      Gdiplus::SolidBrush brush(ToColor(text.colour));
      // At size 20, with a cell ascent of 1800 and an em height of 2000, the ascent is 18, so a
      // baseline at 100 puts the top at 82.
      Check(graphics.DrawString(line.c_str(), -1, &font,
                                Gdiplus::PointF(static_cast<Gdiplus::REAL>(x),
                                                static_cast<Gdiplus::REAL>(text.y - ascent)),
                                format.get(), &brush),
            "draw a text");
    }
  }
  IStream* made = nullptr;
  // TRUE ties the memory to the stream: the last Release frees it, so StreamBytes has to copy the
  // bytes before that.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &made))) {
    throw std::runtime_error("no stream for the PNG");
  }
  const std::unique_ptr<IStream, StreamRelease> stream(made);
  const CLSID png = PngEncoder();
  Check(bitmap.Save(stream.get(), &png, nullptr), "write the PNG");
  return StreamBytes(stream.get());
}

}  // namespace zumie
