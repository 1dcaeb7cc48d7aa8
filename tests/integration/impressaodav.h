#pragma once
#include "quoteprint/TDM.h"

#include "davprint.h"
#include "reportoutput.h"
#include "scripteddialogs.h"
#include "shell.h"
#include "testenv.h"

#include <QDir>

#include <gtest/gtest.h>

// quoteprint started without arguments on the VEXA database of the test
// installation (`banco`, as CONF.INI names it), its form shown, the DAV
// printed "Impressão simples" to the preview, or "Impressão dupla" with
// "Gerar PDF" into the folder `pastaPdf` when one is given; what went out to
// the preview (nothing after a failure, which is reported).
inline QList<platform::report::RecordingOutput::Sent> ImprimeDav(const QString& dav, const QString& pastaPdf = {},
                                                                 const QString& banco = QStringLiteral("C:\\VEXA\\DADOS\\VEXA.FDB"))
{
    platform::ScriptedDialogs caixas;
    quoteprint::TDM impressao(caixas);
    if (impressao.create({}, QStringLiteral("/nonexistent/quoteprint")) != quoteprint::TDM::Start::Ready) {
        ADD_FAILURE() << "quoteprint did not start: " << caixas.shown.join('\n').toStdString();
        return {};
    }
    if (!impressao.connectVexa(banco)) {
        ADD_FAILURE() << "the form's connection failed: " << caixas.shown.join('\n').toStdString();
        return {};
    }
    platform::report::RecordingOutput saida;
    platform::RecordingShell shell;
    quoteprint::PrintServices servicos{
        .dialogs = caixas,
        .output = saida,
        .shell = shell,
        .chooseFolder = [&] { return pastaPdf; },
        .chooseOutput =
            [](const QString& title) {
                platform::report::Job job;
                job.destination = platform::report::Destination::Preview;
                job.title = title;
                return std::optional<platform::report::Job>(job);
            },
    };
    const quoteprint::PrintOutcome fim = quoteprint::printDav(impressao, {dav, pastaPdf.isEmpty(), !pastaPdf.isEmpty()}, servicos);
    EXPECT_EQ(fim, quoteprint::PrintOutcome::Done) << caixas.shown.join('\n').toStdString();
    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    return saida.sent;
}

// The DAV printed with "Gerar PDF" into a folder under `pastaBase`
// (ImprimeDav); the text of the PDF copy ("" after a failure, which is
// reported).
inline QString ImprimeDavEmPdf(const QString& pastaBase, const QString& dav,
                               const QString& banco = QStringLiteral("C:\\VEXA\\DADOS\\VEXA.FDB"))
{
    const QString pasta = pastaBase + QStringLiteral("/pdf");
    QDir().mkpath(pasta);
    ImprimeDav(dav, pasta, banco);
    return pdfText(pasta + QStringLiteral("/DAV ") + dav + QStringLiteral(".PDF"));
}
