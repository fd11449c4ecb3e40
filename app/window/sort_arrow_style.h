#pragma once

#include <QProxyStyle>

namespace zumie {

// The list header's style: the sort arrow points down for a descending order and up for an
// ascending one, as Windows draws it (HDF_SORTDOWN), where Qt's header, after GTK, draws them the
// other way round. The header's sort order itself stays as Qt means it.
class SortArrowStyle final : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace zumie
