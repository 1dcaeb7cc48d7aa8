#pragma once
#include "TDM.h"

#include <QAbstractTableModel>

namespace catalogfix {

// The rows of a search as a grid shows them, one column per column read.
class GradeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResultado(Resultado resultado);
    void limpa() { setResultado({}); }
    const Resultado& resultado() const { return resultado_; }
    // The row at a grid row; an empty row outside the grid.
    platform::firebird::Row linha(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Resultado resultado_;
};

}  // namespace catalogfix
