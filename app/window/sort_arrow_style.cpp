/*
 * Swaps up and down in the header's sort indicator just before the base style paints the arrow;
 * other primitives pass through unchanged.
 */
#include "app/window/sort_arrow_style.h"

#include <QStyleOptionHeader>

namespace zumie {

void SortArrowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
  const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
  if (element != PE_IndicatorHeaderArrow || header == nullptr) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // The option is const, so the swap goes into a copy; a header without an indicator is painted as
  // it came.
  QStyleOptionHeader turned = *header;
  if (header->sortIndicator == QStyleOptionHeader::SortUp) {
    turned.sortIndicator = QStyleOptionHeader::SortDown;
  } else if (header->sortIndicator == QStyleOptionHeader::SortDown) {
    turned.sortIndicator = QStyleOptionHeader::SortUp;
  }
  QProxyStyle::drawPrimitive(element, &turned, painter, widget);
}

}  // namespace zumie
