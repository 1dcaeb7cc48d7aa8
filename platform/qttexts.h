#pragma once
#include <QByteArray>

#include <optional>

class QCoreApplication;

namespace platform {

// Brazilian Portuguese for a program, in two steps around its application
// object:
//
//   platform::BrazilianPortuguese portugues;  // before the application object
//   QApplication app(argc, argv);
//   portugues.apply(app);
//
// Qt reads the system's locale from the environment once, while the
// application object is made: it reads pt_BR then, so what Qt formats by the
// system's locale (the dates and file types of the file dialogs) is
// Brazilian. apply() makes pt_BR the default locale too (the programs' and
// Qt's widgets' dates, numbers and month names), puts Qt's own texts in
// Portuguese and gives the environment and the C library's locale back as
// the caller had them, so child processes see the machine's own.
class BrazilianPortuguese {
public:
    BrazilianPortuguese();
    ~BrazilianPortuguese();
    BrazilianPortuguese(const BrazilianPortuguese&) = delete;
    BrazilianPortuguese& operator=(const BrazilianPortuguese&) = delete;

    // False when Qt's translations are not installed (Qt's texts then stay
    // as they are; the locale is Brazilian all the same).
    bool apply(QCoreApplication& app);

private:
    void restoreEnvironment();

    std::optional<QByteArray> callersLcAll_;
    bool restored_ = false;
};

// Puts Qt's own texts (file and folder pickers, print preview, standard
// buttons) in Brazilian Portuguese when the translations are installed;
// false, and the texts stay as they are, when they are not. The few texts
// of Qt's widgets that the installed translations lack (the file types of
// the file dialogs) are supplied here either way.
bool usePortugueseQtTexts(QCoreApplication& app);

}  // namespace platform
