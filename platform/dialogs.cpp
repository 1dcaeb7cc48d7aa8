#include "dialogs.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

void WidgetDialogs::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

void WidgetDialogs::information(const QString& text)
{
    QMessageBox::information(parent_, QStringLiteral("Informação"), text);
}

void WidgetDialogs::warning(const QString& text)
{
    QMessageBox::warning(parent_, QStringLiteral("Atenção"), text);
}

void WidgetDialogs::error(const QString& text)
{
    QMessageBox::critical(parent_, QStringLiteral("Erro"), text);
}

bool WidgetDialogs::confirm(const QString& text, const QString& title)
{
    return QMessageBox::question(parent_, title.isEmpty() ? QStringLiteral("Confirmação") : title, text,
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

std::optional<QString> WidgetDialogs::input(const QString& title, const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString v = QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

}  // namespace platform
