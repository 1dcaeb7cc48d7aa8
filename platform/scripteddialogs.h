#pragma once
#include "dialogs.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace platform {

// Dialogs for tests: records every box shown, as "kind: text", and answers
// confirmations and input boxes from queues (No and cancel when they run out).
class ScriptedDialogs : public Dialogs {
public:
    QStringList shown;
    QList<bool> confirmAnswers;
    QStringList confirmTitles;  // the title of each confirmation, in order
    QList<std::optional<QString>> inputAnswers;

    void message(const QString& text) override { shown << QStringLiteral("message: ") + text; }
    void information(const QString& text) override { shown << QStringLiteral("information: ") + text; }
    void warning(const QString& text) override { shown << QStringLiteral("warning: ") + text; }
    void error(const QString& text) override { shown << QStringLiteral("error: ") + text; }
    bool confirm(const QString& text, const QString& title = {}) override
    {
        shown << QStringLiteral("confirm: ") + text;
        confirmTitles << title;
        return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    }
    std::optional<QString> input(const QString& title, const QString& prompt, const QString&) override
    {
        shown << QStringLiteral("input: ") + title + QStringLiteral(" / ") + prompt;
        return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.takeFirst();
    }
};

}  // namespace platform
