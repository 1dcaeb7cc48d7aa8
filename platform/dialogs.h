#pragma once
#include <QString>

#include <optional>

class QWidget;

namespace platform {

// The message boxes and input boxes an operation may show. Forms pass the
// widget implementation; tests pass ScriptedDialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const QString& text) = 0;      // plain message, OK
    virtual void information(const QString& text) = 0;  // information icon, OK
    virtual void warning(const QString& text) = 0;      // warning icon, OK
    virtual void error(const QString& text) = 0;        // error icon, OK
    // Yes / No with the question icon, titled (a default title when empty);
    // true for Yes.
    virtual bool confirm(const QString& text, const QString& title = {}) = 0;
    // An input box; nothing when cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial) = 0;
};

// Message boxes on screen, parented to a window.
class WidgetDialogs : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void message(const QString& text) override;
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text, const QString& title = {}) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial) override;

private:
    QWidget* parent_;
};

}  // namespace platform
