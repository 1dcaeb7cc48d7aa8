#include "TFormPrincipal.h"

#include "cps.h"
#include "davprint.h"
#include "exportaecf.h"
#include "dialogs.h"
#include "outputoptions.h"
#include "TDM.h"
#include "winpath.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quoteprint {

using namespace platform;
using namespace shared;

TFormPrincipal::TFormPrincipal(TDM& dm, Dialogs& dialogs, report::Output& output, Shell& shell, QWidget* parent)
    : QWidget(parent), dm_(dm), dialogs_(dialogs), output_(output), shell_(shell)
{
    setObjectName(QStringLiteral("FormPrincipal"));
    Label1 = new QLabel(QStringLiteral("_"), this);
    EditNumeroDav = new QLineEdit(this);
    EditNumeroDav->setObjectName(QStringLiteral("EditNumeroDav"));
    Button1 = new QPushButton(QStringLiteral("Imprimir"), this);
    Button2 = new QPushButton(QStringLiteral("Sair"), this);
    CBPDF = new QCheckBox(QStringLiteral("Gerar PDF"), this);
    RadioButtonSimples = new QRadioButton(QStringLiteral("Impressão simples"), this);
    RadioButtonDupla = new QRadioButton(QStringLiteral("Impressão dupla"), this);
    BTEnviarECF = new QPushButton(QStringLiteral("Enviar ECF"), this);
    StatusPanel = new QLabel(this);
    auto* imprimirPonto = new QPushButton(QStringLiteral("Imprimir Ponto"), this);
    BTEnviarECF->hide();
    imprimirPonto->hide();
    // The progress marker is for the error log, not for the user: its label
    // follows it unseen.
    Label1->hide();

    // The fields and the two equal buttons stay together in the middle of the
    // fixed-size form.
    auto* form = new QVBoxLayout(this);
    form->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("DAV:"), this), 0, 0);
    grid->addWidget(EditNumeroDav, 0, 1);
    grid->addWidget(RadioButtonSimples, 1, 0, 1, 2);
    grid->addWidget(RadioButtonDupla, 2, 0, 1, 2);
    grid->addWidget(CBPDF, 3, 0, 1, 2);
    form->addLayout(grid);
    form->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1, 1);
    buttons->addWidget(Button2, 1);
    form->addLayout(buttons);
    form->addStretch();
    form->addWidget(StatusPanel);

    // Enter on a focused button presses it, so that "number, Enter, Enter"
    // prints (a button outside a dialog ignores Enter unless told).
    Button1->setAutoDefault(true);
    Button2->setAutoDefault(true);

    connect(Button1, &QPushButton::clicked, this, &TFormPrincipal::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    connect(BTEnviarECF, &QPushButton::clicked, this, &TFormPrincipal::BTEnviarECFClick);
    connect(&dm_, &TDM::markerChanged, Label1, &QLabel::setText);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TFormPrincipal::~TFormPrincipal() { dm_.disconnectVexa(); }

bool TFormPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == EditNumeroDav)
                Button1->setFocus();
            else if (qobject_cast<QPushButton*>(watched))
                return QWidget::eventFilter(watched, event);  // the button presses itself
            else
                focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormPrincipal::FormShow()
{
    setWindowTitle(QStringLiteral("Impressão de DAV  v")
                   + VersaoComPontos(GetVersionApp(QCoreApplication::applicationFilePath())));
    QDir().mkpath(winpath::inAppDir(QStringLiteral("DAV_PDF")));
    setFixedSize(290, 288);
    if (dm_.switchOn(QStringLiteral("QUOTEPRINT_1VIA")))
        RadioButtonSimples->setChecked(true);
    else
        RadioButtonDupla->setChecked(true);

    const DavSource source = resolveDavSource(dm_.arguments());
    if (!dm_.connectVexa(source.databasePath))
        dialogs_.error(QStringLiteral("Erro de conexão BD: ") + source.databasePath + QStringLiteral(", VERIFIQUE!"));
    EditNumeroDav->setText(source.davNumber);
}

void TFormPrincipal::Button1Click()
{
    PrintServices services{
        .dialogs = dialogs_,
        .output = output_,
        .shell = shell_,
        .chooseFolder = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Salvar PDF em")); },
        .chooseOutput = [this](const QString& title) { return chooseReportOutput(title, this); },
    };
    const PrintRequest request{EditNumeroDav->text(), RadioButtonSimples->isChecked(), CBPDF->isChecked()};
    Button1->setEnabled(false);
    const PrintOutcome outcome = printDav(dm_, request, services);
    Button1->setEnabled(true);
    if (outcome == PrintOutcome::Done)
        close();
}

void TFormPrincipal::BTEnviarECFClick()
{
    const EnvioEcf outcome = enviarEcf(dm_, dm3_, EditNumeroDav->text(), dialogs_,
                                       [this](const QString& path) { StatusPanel->setText(path); });
    if (outcome != EnvioEcf::Blocked && outcome != EnvioEcf::NoTerminal)
        close();
}

}  // namespace quoteprint
