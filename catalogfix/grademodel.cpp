#include "grademodel.h"

#include "decimalgrade.h"

#include <QDate>
#include <QDateTime>

namespace catalogfix {

void GradeModel::setResultado(Resultado resultado)
{
    beginResetModel();
    resultado_ = std::move(resultado);
    endResetModel();
}

platform::firebird::Row GradeModel::linha(int row) const
{
    return row >= 0 && row < rowCount() ? resultado_.linhas[static_cast<size_t>(row)] : platform::firebird::Row();
}

int GradeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(resultado_.linhas.size());
}

int GradeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(resultado_.colunas.size());
}

QVariant GradeModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const platform::firebird::Row& linha = resultado_.linhas[static_cast<size_t>(index.row())];
    const QVariant v = linha.value(index.column());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // Integer columns hold codes and keys: their digits, without the
    // thousands separator the Brazilian locale would put in.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    // Decimal amounts (NUMERIC and DECIMAL columns, which come as their
    // exact digits, and FLOAT and DOUBLE ones) with a comma; a text column
    // is shown as stored, however much it looks like a number.
    if (shared::PontoFlutuante(v) || (v.typeId() == QMetaType::QString && linha.decimals(index.column()) > 0))
        return shared::DecimalBrasileiro(v);
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

QVariant GradeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return resultado_.colunas.at(section);
}

}  // namespace catalogfix
