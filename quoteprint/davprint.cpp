#include "davprint.h"

#include "davdata.h"
#include "davlayout.h"
#include "dialogs.h"
#include "guardedapplication.h"
#include "layoutchoice.h"
#include "promissoria.h"
#include "TFrQRep.h"
#include "shell.h"
#include "TDM.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace quoteprint {

using namespace platform;

namespace {

const QString kTitle = QStringLiteral("Impressão da DAV");

class DavPrint {
public:
    DavPrint(TDM& dm, firebird::Transaction& transaction, PrintServices& services)
        : dm_(dm), transaction_(transaction), s_(services)
    {
    }

    PrintOutcome run(const PrintRequest& request);

private:
    bool isOn(const QString& name) { return dm_.switchOn(name); }
    PrintOutcome summaryPrint(const QString& davNumber, const std::function<PrintOutcome()>& notFound);
    bool printLayout(const QString& name, bool withImage);
    bool makePdf(const QString& name);
    bool promissoryNotes(qlonglong dav);
    report::Data dataFor(const DavLayoutKind& kind, bool withImage);

    TDM& dm_;
    firebird::Transaction& transaction_;
    PrintServices& s_;
    DavData dav_;
    QString davNumber_;
};

PrintOutcome DavPrint::run(const PrintRequest& request)
{
    QDir().mkpath(winpath::inAppDir(QStringLiteral("DAV_PDF")));
    // A number of no DAV stops both prints before anything goes out.
    const auto notFound = [&] {
        s_.dialogs.error(QStringLiteral("DAV ") + request.davNumber.trimmed()
                         + QStringLiteral(" não encontrado, VERIFIQUE!"));
        return PrintOutcome::KeepOpen;
    };
    bool isNumber = false;
    const qlonglong dav = request.davNumber.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return notFound();
    davNumber_ = QString::number(dav);
    if (isOn(QStringLiteral("QUOTEPRINT_RESUMHF")))
        return summaryPrint(davNumber_, notFound);

    const auto isOnFn = [this](const QString& name) { return isOn(name); };
    const auto marker = [this](const QString& m) { dm_.setMarker(m); };
    DavLoader loader(transaction_, s_.dialogs, marker, isOnFn);
    loader.loadHeader(dav, dav_);
    if (!dav_.headerFound)
        return notFound();
    loader.loadDetail(dav, dav_);
    if (!dav_.itemCount) {
        s_.dialogs.error(QStringLiteral("Não foi possível contar os itens do DAV ") + davNumber_
                         + QStringLiteral(", VERIFIQUE!"));
        return PrintOutcome::KeepOpen;
    }

    try {
        loader.loadLogoColumns(dav_);
        const PrintPlan plan = chooseLayout({*dav_.itemCount, request.simples, request.gerarPdf}, isOnFn, marker);
        if (plan.rereadDeliverer)
            loader.loadDeliverer(dav_);
        if (!plan.printLayout.isEmpty() && !printLayout(plan.printLayout, plan.withImage))
            return PrintOutcome::KeepOpen;
        if (!plan.pdfLayout.isEmpty() && !makePdf(plan.pdfLayout))
            return PrintOutcome::KeepOpen;
        if (!promissoryNotes(dav))
            return PrintOutcome::KeepOpen;
        dm_.setMarker(QStringLiteral("775"));
        if (dav_.entregar == QLatin1String("S") && isOn(QStringLiteral("DAV_IMP_ENTREGA"))
            && !printLayout(QStringLiteral("RVPEntrega"), false))
            return PrintOutcome::KeepOpen;
    } catch (const std::exception& e) {
        s_.dialogs.error(errorMessage(e));
        return PrintOutcome::KeepOpen;
    }
    return PrintOutcome::Done;
}

PrintOutcome DavPrint::summaryPrint(const QString& davNumber, const std::function<PrintOutcome()>& notFound)
{
    TFrQRep summary(transaction_, s_.dialogs, [this](const QString& name) { return isOn(name); });
    summary.BuscarDAV(davNumber);
    if (!summary.davFound())
        return notFound();
    report::Job job;
    job.destination = report::Destination::Printer;
    job.title = QStringLiteral("Impressão");
    const QString failure = s_.output.send(summary.QRDAV(), job);
    if (!failure.isEmpty()) {
        s_.dialogs.error(failure);
        return PrintOutcome::KeepOpen;
    }
    return PrintOutcome::Done;
}

report::Data DavPrint::dataFor(const DavLayoutKind& kind, bool withImage)
{
    report::Data data = dav_.data;
    const QString logo = data.values.value(QStringLiteral("EMP_NFE_LOGOMARCA"));
    const QString logoFile = withImage && kind.logo && !logo.isEmpty() ? winpath::toLocal(logo) : QString();
    const bool hasLogo = !logoFile.isEmpty() && !QImage(logoFile).isNull();
    data.values.insert(QStringLiteral("LOGO"), hasLogo ? logoFile : QString());
    // The RvSystem2 layouts print the company's legal name unless the shop
    // asks for trade names, with one company or several.
    if (kind.engine == QLatin1String("RvSystem2") && !isOn(QStringLiteral("DAV_NOME_FANTASIA")))
        data.values.insert(QStringLiteral("EMP_NOME"), data.values.value(QStringLiteral("EMP_NOME_LEGAL")));
    // The logo stands in place of the company's name; without a readable logo the name prints.
    data.values.insert(QStringLiteral("CABECALHO"), hasLogo ? QString() : data.values.value(QStringLiteral("EMP_NOME")));
    return data;
}

bool DavPrint::printLayout(const QString& name, bool withImage)
{
    const DavLayoutKind* kind = davLayoutKind(name);
    Q_ASSERT(kind);
    std::optional<report::Job> job = s_.chooseOutput ? s_.chooseOutput(kTitle) : std::nullopt;
    if (!job)
        return true;  // the user cancelled the output options
    job->title = kTitle;
    const QString failure = s_.output.send(davDocument(*kind, dataFor(*kind, withImage)), *job);
    if (!failure.isEmpty()) {
        s_.dialogs.error(failure);
        return false;
    }
    return true;
}

bool DavPrint::makePdf(const QString& name)
{
    const QString folder = s_.chooseFolder ? s_.chooseFolder() : QString();
    if (folder.isEmpty() || !QDir(folder).exists())
        return true;
    const DavLayoutKind* kind = davLayoutKind(name);
    Q_ASSERT(kind);
    const QString file = davPdfFile(davNumber_);
    report::Job job;
    job.destination = report::Destination::Pdf;
    job.title = kTitle;
    job.pdfFile = file;
    const QString failure = s_.output.send(davDocument(*kind, dataFor(*kind, true)), job);
    if (!failure.isEmpty()) {
        s_.dialogs.error(QStringLiteral("Erro ao gerar arquivo PDF: \n\n") + failure);
        return false;
    }
    if (!QFile::exists(file)) {
        s_.dialogs.error(QStringLiteral("Arquivo PDF não foi gerado, VERIFIQUE!"));
        return false;
    }
    // A PDF of the same DAV in the folder is replaced, so the user never
    // finds an older print there; a copy that fails leaves that file as it was.
    // The new file is complete before it takes the old one's place, so the
    // DAV_PDF folder itself as the target keeps the PDF.
    const QString target = QDir(folder).filePath(QStringLiteral("DAV ") + davNumber_ + QStringLiteral(".PDF"));
    const QString copyFailure = report::replaceWithCopy(file, target);
    if (!copyFailure.isEmpty()) {
        s_.dialogs.error(QStringLiteral("Erro ao copiar arquivo PDF: \n\n") + copyFailure);
        return false;
    }
    s_.shell.openFolder(folder);
    return true;
}

bool DavPrint::promissoryNotes(qlonglong dav)
{
    firebird::Statement setting = transaction_.exec(QStringLiteral("select ImprimirCupomParcelas from empresa"));
    if (!setting.next() || setting.value(0).toString() != QLatin1String("SIM"))
        return true;
    firebird::Statement count = transaction_.exec(QStringLiteral("select count(*) from parcelas where ndav = :NDAV"),
                                                  {{QStringLiteral("NDAV"), dav}});
    if (!count.next() || count.value(0).toLongLong() < 1)
        return true;
    report::TextReport rdprint(promissoriaSetup());
    Parcelas_MeiaFolha(rdprint, dav_.data, dm_.company());
    report::Job job;
    job.destination = report::Destination::Preview;
    job.title = QStringLiteral("Promissoria");
    const QString failure = s_.output.send(rdprint.close(), job);
    if (!failure.isEmpty()) {
        s_.dialogs.error(failure);
        return false;
    }
    return true;
}

}  // namespace

QString davPdfFile(const QString& davNumber)
{
    return winpath::inAppDir(QStringLiteral("DAV_PDF")) + QStringLiteral("/DAV ") + davNumber + QStringLiteral(".PDF");
}

PrintOutcome printDav(TDM& dm, const PrintRequest& request, PrintServices& services)
{
    try {
        // Only reads: the transaction is rolled back when the print is over.
        firebird::Transaction transaction = dm.start(TDM::Trans::TransactionVEXA);
        return DavPrint(dm, transaction, services).run(request);
    } catch (const firebird::Error& e) {
        services.dialogs.error(e.message());
        return PrintOutcome::KeepOpen;
    }
}

}  // namespace quoteprint
