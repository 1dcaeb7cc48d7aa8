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

std::optional<Currency> moeda(const LocalTable& tabela, const QString& campo)
{
    if (tabela.isNull(campo))
        return std::nullopt;
    return Currency::fromVariant(tabela.value(campo));
}

}  // namespace

void Tipo75::verifica(bool ok) const
{
    if (!ok)
        throw std::runtime_error(tabela_.error().toStdString());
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
    verifica(tabela_.setValue(QStringLiteral("GRUPO"), linha.grupo));
    verifica(tabela_.setValue(QStringLiteral("CODIGO"), linha.codigo));
    verifica(tabela_.setValue(QStringLiteral("DESCRICAO"), linha.descricao));
    verifica(tabela_.setValue(QStringLiteral("REF"), linha.ref));
    verifica(tabela_.setValue(QStringLiteral("IPI"), moeda(linha.ipi)));
    verifica(tabela_.setValue(QStringLiteral("ALIQ"), moeda(linha.aliq)));
    verifica(tabela_.post());
    codigos_.insert(linha.codigo.left(14).toUpper());
    // The row just posted is the current one, as the table stored it.
    LinhaTipo75 gravada = linhaAtual();
    const QString codigo = gravada.codigo;
    linhas_.emplace(std::pair{codigo, qint64(linhas_.size())}, std::move(gravada));
}

LinhaTipo75 Tipo75::linhaAtual() const
{
    return LinhaTipo75{tabela_.value(QStringLiteral("GRUPO")).toInt(), tabela_.text(QStringLiteral("CODIGO")),
                       tabela_.text(QStringLiteral("DESCRICAO")), tabela_.text(QStringLiteral("REF")),
                       moeda(tabela_, QStringLiteral("IPI")), moeda(tabela_, QStringLiteral("ALIQ"))};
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
