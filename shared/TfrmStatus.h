#pragma once
#include "progress.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

namespace shared {

// How one program's status window looks and behaves. The four programs that
// show progress in a status window each have a style below.
struct StatusStyle {
    enum class Frame { None, ToolWindow };   // no border / tool-window frame, never title-bar buttons
    enum class Errors { PassToCaller, IgnoreWhenHiding, IgnoreAll };

    QString caption;
    QSize size;                    // client area in pixels
    Frame frame = Frame::None;
    QColor background;
    QString fontFamily;

    QString title;                 // the title line above the text; empty for none
    QColor titleBackground;
    QColor titleColor;
    int titleFontPixels = 13;
    int titleHeight = 17;

    QColor statusColor;            // invalid: the palette's highlight colour
    int statusFontPixels = 15;
    bool statusFillsWindow = true; // vertically centred in the rest of the window; else one line at the top
    QString prefix;                // put in front of every text

    bool createdAtStart = true;    // else the window appears on the first text
    Errors errors = Errors::PassToCaller;

    static StatusStyle storelink();
    static StatusStyle salesdesk();
    static StatusStyle catalogfix();
    static StatusStyle fiscalbay();
};

// The status window: one line of progress text in lblStatus, under an
// optional title line lbl1. Closing it only hides it.
class TfrmStatus : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStatus(const StatusStyle& style, QWidget* parent = nullptr);

    QLabel* lbl1 = nullptr;  // null when the style has no title line
    QLabel* lblStatus = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLabels();
    int titleHeight_;
    bool fillsWindow_;
};

// A program's Status routine: shows a text in the status window, an empty
// text hides it.
//
//   StatusWindow status(StatusStyle::fiscalbay(), mainForm);
//   status.status("Gerando registro 50...");
//   status.status("");
//
// Showing a text creates the window once, sets the text (with the style's
// prefix), shows and raises the window centred on the main form and lets
// pending events run once, so the text is painted and clicks that arrived
// meanwhile are handled before the caller goes on.
class StatusWindow : public platform::Progress {
public:
    explicit StatusWindow(StatusStyle style, QWidget* mainForm = nullptr);
    ~StatusWindow() override;
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;

    void status(const QString& text) override;

    // The window, or null while it has not been created.
    TfrmStatus* frmStatus() const { return window_; }

private:
    void update(const QString& text);
    void show(const QString& text);
    void hide();
    void create();

    StatusStyle style_;
    QPointer<QWidget> mainForm_;
    QPointer<TfrmStatus> window_;
    bool centred_ = false;
};

}  // namespace shared
