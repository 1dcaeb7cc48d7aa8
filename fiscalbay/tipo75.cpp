#include "tipo75.h"

#include "TDM.h"

#include <algorithm>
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
    linhas_.push_back(comoGravada(linha));
}

// The row as the table stores it: texts cut to their fields' sizes. Numbers
// come back as given (currency keeps its four decimals exactly).
LinhaTipo75 Tipo75::comoGravada(const LinhaTipo75& linha) const
{
    const auto cortado = [this](int campo, const QString& texto) {
        const int tamanho = tabela_.layout().fields[size_t(campo)].size;
        return tamanho > 0 ? texto.left(tamanho) : texto;
    };
    LinhaTipo75 gravada = linha;
    gravada.codigo = cortado(campos_.codigo, linha.codigo);
    gravada.descricao = cortado(campos_.descricao, linha.descricao);
    gravada.ref = cortado(campos_.ref, linha.ref);
    return gravada;
}

void Tipo75::percorre(const std::function<void(const LinhaTipo75&)>& fazer)
{
    verifica(tabela_.endBulk());
    // The order of the CODIGO index: code without regard to case, then the
    // order of appending.
    std::stable_sort(linhas_.begin(), linhas_.end(), [](const LinhaTipo75& a, const LinhaTipo75& b) {
        return a.codigo.compare(b.codigo, Qt::CaseInsensitive) < 0;
    });
    for (const LinhaTipo75& linha : linhas_)
        fazer(linha);
}

}  // namespace fiscalbay
