/*
 * Lets the style draw an empty button and then draws the caption over it with word wrap.
 */
#include "app/window/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace zumie {

WrappingButton::WrappingButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

QRect WrappingButton::CaptionArea() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style decides only the left and right edges; top and bottom are widened to the whole
  // button.
  QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  area.setTop(rect().top());
  area.setBottom(rect().bottom());
  return area;
}

void WrappingButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style draws the bevel and focus frame; the caption is drawn here, wrapped.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  // The caption comes from text(), as the option's copy was emptied, and isEnabled() lets the
  // style grey it.
  style()->drawItemText(&painter, CaptionArea(), kCaptionFlags, option.palette, isEnabled(), text(),
                        QPalette::ButtonText);
}

}  // namespace zumie
