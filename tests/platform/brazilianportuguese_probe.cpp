// Not a test: a program started the way the family's programs start, in
// Brazilian Portuguese; it prints what its user would read (a date of the
// file dialogs, a folder's file type, the default locale's date and number)
// and what its child processes get (LC_ALL, the C library's locale), one
// "name=value" a line. The argument is a folder holding one sub-folder.
#include "qttexts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileSystemModel>
#include <QLocale>
#include <QTextStream>

#include <clocale>

int main(int argc, char** argv)
{
    platform::BrazilianPortuguese portugues;
    QApplication app(argc, argv);
    portugues.apply(app);
    QTextStream out(stdout);
    const QDateTime instant(QDate(2026, 12, 5), QTime(14, 30));
    out << "sistema=" << QLocale::system().toString(instant, QStringLiteral("dd MMM yyyy")) << '\n';
    out << "padrao=" << QLocale().toString(instant.date(), QLocale::LongFormat) << '|' << QLocale().toString(1234.5, 'f', 2)
        << '\n';
    QFileSystemModel model;
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QModelIndex root = model.setRootPath(folder);
    while (model.rowCount(root) == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    out << "tipo=" << model.index(0, 2, root).data().toString() << '\n';
    out << "LC_ALL=" << (qEnvironmentVariableIsSet("LC_ALL") ? qgetenv("LC_ALL") : QByteArray("(nenhum)")) << '\n';
    out << "setlocale=" << std::setlocale(LC_ALL, nullptr) << '\n';
    return 0;
}
