#include "centre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// The start of a span of LENGTH placed at START, moved the least so that it
// lies within [LOW, HIGH); a span longer than that stays where it is.
int within(int start, int length, int low, int high)
{
    if (length > high - low)
        return start;
    return qBound(low, start, high - length);
}

}  // namespace

void centreOver(QWidget* window, const QRect& area)
{
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    // Over a window near the edge of the screen, a wider window keeps to the
    // screen (or to the area, where that reaches past the screen).
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = window->screen();
    if (screen) {
        const QRect desk = screen->availableGeometry().united(area);
        frame.moveTo(within(frame.left(), frame.width(), desk.left(), desk.left() + desk.width()),
                     within(frame.top(), frame.height(), desk.top(), desk.top() + desk.height()));
    }
    window->move(frame.topLeft());
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen())
        centreOver(window, screen->availableGeometry());
}

}  // namespace platform
