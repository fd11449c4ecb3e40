/*
 * Adapts the controller's shown rows to Qt's table interface without copying them. Reset fixes the
 * row count that views see, and data fetches a cell's text from the controller whenever a view
 * asks.
 */
#include "app/window/ranking_table_model.h"

#include <algorithm>

#include "app/form/controls.h"

namespace zumie {

RankingTableModel::RankingTableModel(const WindowController& controller, QObject* parent)
    : QAbstractTableModel(parent), controller_(controller) {}

void RankingTableModel::Reset(int count) {
  // The row count must change between these two calls, so that views drop their old indexes and
  // selection and ask again.
  beginResetModel();
  rows_ = count;
  endResetModel();
}

int RankingTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : rows_;
}

int RankingTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant RankingTableModel::data(const QModelIndex& index, int role) const {
  // The controller may hold fewer rows than the last Reset announced. With 10 announced and 4
  // left, rows 4 to 9 come out empty instead of being read past the end.
  if (!index.isValid() || index.row() >= std::min(rows_, controller_.RowsToShow())) return {};
  if (role == Qt::DisplayRole) {
    const std::u32string_view text =
        controller_.ShownRow(index.row())[static_cast<std::size_t>(index.column())];
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
  }
  if (role == Qt::TextAlignmentRole && index.column() == kCountColumn) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }
  return {};
}

QVariant RankingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return QStringView(kListColumns[section].header).toString();
  if (role == Qt::TextAlignmentRole && section == kCountColumn) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }
  return {};
}

}  // namespace zumie
