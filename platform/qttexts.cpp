#include "qttexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace platform {

namespace {

const char kLcAll[] = "LC_ALL";

QLocale brazil() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

// The texts of Qt's widgets that the translations Qt ships for Brazilian
// Portuguese lack: the file type column of the file dialogs.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> texts = {
            {"Drive", QStringLiteral("Unidade")},
            {"Folder", QStringLiteral("Pasta")},
            {"File Folder", QStringLiteral("Pasta de arquivos")},
            {"Shortcut", QStringLiteral("Atalho")},
            {"Unknown", QStringLiteral("Desconhecido")},
        };
        return texts.value(QByteArray(sourceText));
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

BrazilianPortuguese::BrazilianPortuguese()
{
    if (qEnvironmentVariableIsSet(kLcAll))
        callersLcAll_ = qgetenv(kLcAll);
    qputenv(kLcAll, "pt_BR.UTF-8");
}

BrazilianPortuguese::~BrazilianPortuguese() { restoreEnvironment(); }

void BrazilianPortuguese::restoreEnvironment()
{
    if (restored_)
        return;
    restored_ = true;
    if (callersLcAll_)
        qputenv(kLcAll, *callersLcAll_);
    else
        qunsetenv(kLcAll);
    // The application object set the C library's locale from the borrowed
    // environment (where pt_BR may not be installed): set it again from the
    // caller's.
    std::setlocale(LC_ALL, "");
}

bool BrazilianPortuguese::apply(QCoreApplication& app)
{
    restoreEnvironment();
    QLocale::setDefault(brazil());
    return usePortugueseQtTexts(app);
}

bool usePortugueseQtTexts(QCoreApplication& app)
{
    app.installTranslator(new MissingQtTexts(&app));
    auto* translator = new QTranslator(&app);
    if (!translator->load(brazil(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}

}  // namespace platform
