#pragma once
#include "TfrmStatus.h"
#include "relatoriovendas.h"
#include "reportoutput.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Dialogs;
class Shell;
}

namespace fiscalbay {

class TDtm04;

// --- The main window's commands, callable without the window. ---

// The company's name, after the start-up care of the company row: when its
// Caminho_Sintegra is empty it receives the SINTEGRA connection's database
// name, and null VFCPST amounts of LANCNF2 become 0, each in a TransUPDATE
// that does not wait for a row another program holds. Raises firebird::Error.
QString prepararEmpresa(TDtm04& dtm);

// The folder of generated SINTEGRA files, "Sintegra" beside the executable.
QString pastaSintegra();
// Creates the folder when missing and asks the desktop to show it; false
// (with an error box) when the folder cannot be created.
bool AbrirPastaSintegra(platform::Shell& shell, platform::Dialogs& dialogs);

// The state validator's install paths in the order they are tried: the
// setting [fiscalbay] Validadores (paths separated by ';'), else the known
// Windows install paths. Windows paths are mapped to this machine.
QStringList validadores();
// The synchronisation program: setting [fiscalbay] Sincronismo, else VEXA's
// Sincronismo.exe; mapped like the validators.
QString sincronismo();
// The first of the paths that exists, if any.
std::optional<QString> primeiroExistente(const QStringList& paths);
// Starts the first validator found; nothing when none is installed.
void AbrirValidador(platform::Shell& shell);
// Starts the synchronisation program when it is installed.
void Sincronizar(platform::Shell& shell);

// Stores a new SINTEGRA path in the company row and connects DB_SINT to
// it; an empty text on success, else the reason.
QString confirmarCaminhoSintegra(TDtm04& dtm, const QString& caminho);

// fiscalbay's main window.
class TPrinc : public QMainWindow {
    Q_OBJECT
public:
    TPrinc(TDtm04& dtm, platform::Shell& shell, platform::Dialogs& dialogs, QWidget* parent = nullptr);

    // The caption as built, before the company's name is added.
    static QString captionAsBuilt();

    // Runs once, when the window is first shown.
    void FormShow();
    // The program-wide handler of errors no operation caught.
    void ApplicationEvents1Exception(const QString& message);

    QLabel* statusPanel1;
    QLabel* statusPanel2;
    QGroupBox* GroupBox1;  // "Caminho Sintegra", never shown
    QLineEdit* Edit2;
    // The sales-report panel, shown by "Relatório " / "Relatório de Vendas"
    // (a menu the shipped window keeps hidden).
    QWidget* Panel1;
    QLineEdit* MaskEdit1;  // Data Inicial
    QLineEdit* MaskEdit2;  // the day being printed (hidden)
    QLineEdit* MaskEdit3;  // Data Final
    QLineEdit* EditCaminhoPDV;

    // Where the sales reports go (the preview unless a test says otherwise).
    void setReportOutput(platform::report::Output& output, const platform::report::Job& job);

public slots:
    void BitBtn1Click();       // Gerar Sintegra
    void BitBtn5Click();       // Abrir pasta Sintegra
    void ValidadorClick();     // Abrir Validador, [ Validador do Estado ]
    void BitBtn3Click();       // Sincronizar
    void Restruturar2Click();  // [ Manutenção ] / Restruturar
    void ModuloClick();        // Restruturar / Módulo
    void ConfirmarClick();     // Caminho Sintegra / Confirmar
    void ImportarDadosECFClick();  // [ Manutenção ] / Importar Dados ECF
    void BitBtn2Click();           // Resumo Detalhado (hidden): the reductions maintenance
    void ZerarImportacaoClick();   // [ Manutenção ] / Zerar Importação no Período
    void ProcessarArquivoTXTClick();  // [ Manutenção ] / [ Processar Arquivo TXT ] (hidden)
    void RelatorioDeVendasClick();  // Relatório / Relatório de Vendas
    void RelatorioDetalhadoClick();
    void ResumidoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void buildMenu();
    void buildReportPanel(QWidget* central);
    void imprimeRelatorio(TipoRelatorio tipo);

    TDtm04& dtm_;
    platform::Shell& shell_;
    platform::Dialogs& dialogs_;
    shared::StatusWindow status_;  // the program's status window, made with the main window
    bool shown_ = false;
    platform::report::DeviceOutput deviceOutput_{this};
    platform::report::Output* reportOutput_ = &deviceOutput_;
    platform::report::Job reportJob_;
};

}  // namespace fiscalbay
