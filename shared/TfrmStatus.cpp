#include "TfrmStatus.h"

#include "centre.h"

#include <QApplication>
#include <QScreen>

namespace shared {

using namespace platform;

StatusStyle StatusStyle::storelink()
{
    StatusStyle s;
    s.caption = QStringLiteral("Mensagem de Comunicação com WebService...");
    s.size = QSize(727, 55);
    s.frame = Frame::None;
    s.background = Qt::white;
    s.fontFamily = QStringLiteral("Tahoma");
    s.title = QStringLiteral("Aguarde...");
    s.titleBackground = QColor(0xC0, 0xC0, 0xC0);
    s.titleColor = Qt::blue;
    s.titleFontPixels = 13;
    s.statusColor = Qt::blue;
    s.statusFontPixels = 15;
    s.createdAtStart = false;
    s.errors = Errors::PassToCaller;
    return s;
}

StatusStyle StatusStyle::fiscalbay()
{
    StatusStyle s = storelink();
    s.size = QSize(610, 55);
    s.createdAtStart = true;
    s.errors = Errors::IgnoreAll;
    return s;
}

StatusStyle StatusStyle::salesdesk()
{
    StatusStyle s = storelink();
    s.caption = QStringLiteral("Mensagem de comunicação com WebService...");
    s.size = QSize(616, 59);
    s.background = Qt::black;
    s.fontFamily = QStringLiteral("Segoe UI");
    s.title = QStringLiteral("Status do sistema");
    s.titleColor = Qt::white;
    s.statusColor = QColor(0x00, 0x00, 0x80);
    s.statusFontPixels = 16;
    s.createdAtStart = true;
    return s;
}

StatusStyle StatusStyle::catalogfix()
{
    StatusStyle s;
    s.caption = QStringLiteral("Status");
    s.size = QSize(494, 65);
    s.frame = Frame::ToolWindow;
    s.background = Qt::white;
    s.fontFamily = QStringLiteral("Tahoma");
    s.statusColor = QColor();  // highlight
    s.statusFontPixels = 15;
    s.statusFillsWindow = false;
    s.prefix = QStringLiteral(" ");
    s.createdAtStart = true;
    s.errors = Errors::IgnoreWhenHiding;
    return s;
}

namespace {

QFont pixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void paint(QWidget* widget, const QColor& background, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

Qt::WindowFlags flagsOf(StatusStyle::Frame frame)
{
    if (frame == StatusStyle::Frame::ToolWindow)
        return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return Qt::Window | Qt::FramelessWindowHint;
}

}  // namespace

TfrmStatus::TfrmStatus(const StatusStyle& style, QWidget* parent)
    : QWidget(parent, flagsOf(style.frame))
    , titleHeight_(style.titleHeight)
    , fillsWindow_(style.statusFillsWindow)
{
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(style.caption);
    resize(style.size);
    paint(this, style.background, Qt::black);

    if (!style.title.isEmpty()) {
        lbl1 = new QLabel(style.title, this);
        lbl1->setObjectName(QStringLiteral("lbl1"));
        lbl1->setFont(pixelFont(style.fontFamily, style.titleFontPixels, false));
        paint(lbl1, style.titleBackground, style.titleColor);
    }

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFont(pixelFont(style.fontFamily, style.statusFontPixels, true));
    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::WindowText,
                     style.statusColor.isValid() ? style.statusColor : palette.color(QPalette::Highlight));
    lblStatus->setPalette(palette);
    lblStatus->setAlignment(Qt::AlignLeft | (fillsWindow_ ? Qt::AlignVCenter : Qt::AlignTop));
    placeLabels();
}

void TfrmStatus::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}

// The title line across the top; the text either fills the rest or is one
// line at the top left, and follows the window's width.
void TfrmStatus::placeLabels()
{
    if (!lblStatus)
        return;
    const int top = lbl1 ? titleHeight_ : 0;
    if (lbl1)
        lbl1->setGeometry(0, 0, width(), titleHeight_);
    if (fillsWindow_)
        lblStatus->setGeometry(0, top, width(), height() - top);
    else
        lblStatus->setGeometry(8, 8, width() - 22, lblStatus->sizeHint().height());
}

StatusWindow::StatusWindow(StatusStyle style, QWidget* mainForm)
    : style_(std::move(style))
    , mainForm_(mainForm)
{
    if (style_.createdAtStart)
        create();
}

StatusWindow::~StatusWindow()
{
    delete window_.data();
}

void StatusWindow::status(const QString& text)
{
    const bool ignoreErrors = style_.errors == StatusStyle::Errors::IgnoreAll
        || (text.isEmpty() && style_.errors == StatusStyle::Errors::IgnoreWhenHiding);
    if (!ignoreErrors) {
        update(text);
        return;
    }
    try {
        update(text);
    } catch (...) {
        // This program's style: a failing progress line never stops the operation.
    }
}

void StatusWindow::update(const QString& text)
{
    if (text.isEmpty())
        hide();
    else
        show(text);
}

void StatusWindow::create()
{
    window_ = new TfrmStatus(style_, mainForm_);
}

void StatusWindow::show(const QString& text)
{
    if (!window_)
        create();
    window_->lblStatus->setText(style_.prefix + text);
    if (!centred_) {
        const QRect area = mainForm_ ? mainForm_->frameGeometry()
                                     : (window_->screen() ? window_->screen()->availableGeometry() : QRect());
        if (area.isValid())
            centreOver(window_, area);
        centred_ = true;
    }
    window_->repaint();
    window_->show();
    window_->raise();
    QCoreApplication::processEvents();
}

void StatusWindow::hide()
{
    if (window_)
        window_->hide();
}

}  // namespace shared
