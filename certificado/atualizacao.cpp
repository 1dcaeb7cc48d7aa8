#include "atualizacao.h"

#include "TDM.h"
#include "cps.h"
#include "dialogs.h"

#include <stdexcept>

namespace certificado {

using namespace platform;

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QDateTime meiaNoite(const QDate& data) { return QDateTime(data, QTime(0, 0)); }

}  // namespace

QString textoDaData(const QDate& data) { return data.toString(kFormatoData); }

QDate dataDoTexto(const QString& texto)
{
    const QDate data = QDate::fromString(texto.trimmed(), kFormatoData);
    if (!data.isValid())
        throw std::runtime_error(QStringLiteral("'%1' não é uma data válida").arg(texto).toStdString());
    return data;
}

QList<QStringList> linhasDaGrade(const QList<certstore::Certificate>& certificados)
{
    QList<QStringList> linhas;
    for (const certstore::Certificate& c : certificados) {
        if (!c.cnpj.isEmpty())
            linhas << QStringList{c.serialNumber, c.holderName, c.cnpj, textoDaData(c.expiry.date()), c.issuer};
    }
    return linhas;
}

bool vencidoEm(const QDate& validade, const QDateTime& agora) { return agora >= meiaNoite(validade); }

bool mesmoCnpj(const QString& cadastrado, const QString& doCertificado)
{
    const QString digitos = shared::SomenteNumeros(cadastrado);
    return !digitos.isEmpty() && digitos == shared::SomenteNumeros(doCertificado);
}

Resultado atualizaCertificado(TDM& dm, Dialogs& dialogs, const Selecao& selecao, const QDateTime& agora)
{
    if (selecao.numeroSerie.isEmpty() || selecao.validade.isEmpty()) {
        dialogs.error(QStringLiteral("Selecione um Certificado Digital para continuar!"));
        return Resultado::SemSelecao;
    }
    QDate validade;
    try {
        validade = dataDoTexto(selecao.validade);
    } catch (const std::runtime_error& e) {
        dialogs.error(QString::fromStdString(e.what()));
        return Resultado::DataInvalida;
    }
    if (vencidoEm(validade, agora)) {
        dialogs.error(QStringLiteral("Certificado Digital vencido, selecione outro!"));
        return Resultado::Vencido;
    }
    if (!mesmoCnpj(dm.cnpjEmpresa(), selecao.cnpj)) {
        dialogs.error(QStringLiteral("CNPJ do Certificado Digital selecionado diferente do CNPJ cadastrado no VEXA, VERIFIQUE!"));
        return Resultado::CnpjDiferente;
    }
    const QString pergunta = QStringLiteral("Certificado Digital selecionado: \n\n") + selecao.razaoSocial + QLatin1Char('\n')
                             + selecao.numeroSerie + QLatin1Char('\n') + selecao.validade
                             + QStringLiteral("\n\nConfirma atualização?");
    if (!dialogs.confirm(pergunta, QStringLiteral("Atualizando Certificado Digital do VEXA")))
        return Resultado::Cancelado;
    try {
        dm.gravaCertificado(selecao.numeroSerie.trimmed(), validade, selecao.senha.trimmed());
    } catch (const firebird::Error& e) {
        dialogs.information(QStringLiteral("Erro ao atualizar Certificado Digital, verifique!\n\n") + e.message());
        return Resultado::Falhou;
    }
    dialogs.information(QStringLiteral("Certificado Digital atualizado com sucesso!"));
    return Resultado::Atualizado;
}

}  // namespace certificado
