#pragma once

#include <QPushButton>

namespace zumie {

// A push button whose caption wraps onto further lines when it is wider than the button, as
// "クリップボードにコピー" must in a button 89 pixels wide. Its text() stays the whole caption.
class WrappingButton final : public QPushButton {
 public:
  // Flags the caption is drawn with inside CaptionArea().
  static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

  WrappingButton(const QString& caption, QWidget* parent);

  // Where the caption is drawn: inside the frame across, the whole height down, so that two lines
  // fit a button 33 pixels high.
  QRect CaptionArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zumie
