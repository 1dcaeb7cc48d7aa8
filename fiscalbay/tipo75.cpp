#include "tipo75.h"

#include "TDM.h"

#include <stdexcept>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

QVariant moeda(const std::optional<Currency>& valor)
{
    // The engine keeps currency as a double of four decimals, which reads back
    // exactly through its shortest decimal text.
    return valor ? QVariant(double(valor->raw()) / 10000.0) : QVariant();
}

std::optional<Currency> moeda(const LocalTable& tabela, int campo)
{
    const QVariant valor = tabela.value(campo);
    if (!valor.isValid())
        return std::nullopt;
    return Currency::fromVariant(valor);
}

}  // namespace

void Tipo75::verifica(bool ok) const
{
    if (!ok)
        throw std::runtime_error(tabela_.error().toStdString());
}

int Tipo75::posicao(const QString& campo) const
{
    const int p = tabela_.fieldPosition(campo);
    if (p < 0)
        throw std::runtime_error(QStringLiteral("Campo não encontrado na tabela %1: %2").arg(tabela_.tableName(), campo).toStdString());
    return p;
}

void Tipo75::prepara(const QString& pasta)
{
    tabela_.close();
    codigos_.clear();
    linhas_.clear();
    tabela_.setFolder(pasta);
    tabela_.setTableName(QStringLiteral("tipo75"));
    verifica(tabela_.exists() ? tabela_.empty() : tabela_.create(TDM::tipo75Layout()));
    verifica(tabela_.open());
    verifica(tabela_.setIndexName(QStringLiteral("CODIGO")));
    campos_ = Campos{posicao(QStringLiteral("GRUPO")), posicao(QStringLiteral("CODIGO")), posicao(QStringLiteral("DESCRICAO")),
                     posicao(QStringLiteral("REF")),   posicao(QStringLiteral("IPI")),    posicao(QStringLiteral("ALIQ"))};
    // The sections add thousands of codes: written in one go, not one by one.
    verifica(tabela_.beginBulk());
}

bool Tipo75::contem(const QString& codigo)
{
    return codigos_.contains(codigo.left(14).toUpper());
}

void Tipo75::inclui(const LinhaTipo75& linha)
{
    verifica(tabela_.append());
    verifica(tabela_.setValue(campos_.grupo, linha.grupo));
    verifica(tabela_.setValue(campos_.codigo, linha.codigo));
    verifica(tabela_.setValue(campos_.descricao, linha.descricao));
    verifica(tabela_.setValue(campos_.ref, linha.ref));
    verifica(tabela_.setValue(campos_.ipi, moeda(linha.ipi)));
    verifica(tabela_.setValue(campos_.aliq, moeda(linha.aliq)));
    verifica(tabela_.post());
    codigos_.insert(linha.codigo.left(14).toUpper());
    // The row just posted is the current one, as the table stored it.
    LinhaTipo75 gravada = linhaAtual();
    const QString codigo = gravada.codigo;
    linhas_.emplace(std::pair{codigo, qint64(linhas_.size())}, std::move(gravada));
}

LinhaTipo75 Tipo75::linhaAtual() const
{
    return LinhaTipo75{tabela_.value(campos_.grupo).toInt(), tabela_.text(campos_.codigo), tabela_.text(campos_.descricao),
                       tabela_.text(campos_.ref),          moeda(tabela_, campos_.ipi), moeda(tabela_, campos_.aliq)};
}

bool Tipo75::OrdemDoIndice::operator()(const std::pair<QString, qint64>& a, const std::pair<QString, qint64>& b) const
{
    const int c = a.first.compare(b.first, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.second < b.second;
}

void Tipo75::percorre(const std::function<void(const LinhaTipo75&)>& fazer)
{
    verifica(tabela_.endBulk());
    for (const auto& [chave, linha] : linhas_)
        fazer(linha);
}

}  // namespace fiscalbay
