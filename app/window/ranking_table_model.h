#pragma once

#include <QAbstractTableModel>

#include "app/controller/window_controller.h"

namespace zumie {

// The ranking list's rows for Qt's model/view: a view over the controller's shown rows, read only
// for the rows the list draws.
class RankingTableModel final : public QAbstractTableModel {
 public:
  RankingTableModel(const WindowController& controller, QObject* parent);

  // The rows are now `count`, shown anew from the controller.
  void Reset(int count);

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const WindowController& controller_;
  int rows_ = 0;
};

}  // namespace zumie
