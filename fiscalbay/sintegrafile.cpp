#include "sintegrafile.h"

#include "cp1252.h"

#include <stdexcept>

namespace fiscalbay {

using namespace platform;

namespace {

std::runtime_error falha(const QSaveFile& file)
{
    return std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1. Verifique se a pasta Sintegra "
                                             "permite gravação e se o arquivo não está aberto em outro programa. (%2)")
                                  .arg(file.fileName(), file.errorString())
                                  .toStdString());
}

}  // namespace

ArquivoSintegra::ArquivoSintegra(const QString& caminho) : file_(caminho) {}

ArquivoSintegra::~ArquivoSintegra()
{
    if (file_.isOpen())
        file_.cancelWriting();
}

void ArquivoSintegra::abre()
{
    if (!file_.open(QIODevice::WriteOnly))
        throw falha(file_);
}

void ArquivoSintegra::escreve(const LinhaSintegra& linha)
{
    if (file_.write(cp1252::encode(linha.text()) + "\r\n") < 0)
        throw falha(file_);
    ++linhas_;
}

void ArquivoSintegra::descarrega()
{
    if (!file_.flush())
        throw falha(file_);
}

void ArquivoSintegra::finish()
{
    if (!file_.commit())
        throw falha(file_);
}

}  // namespace fiscalbay
