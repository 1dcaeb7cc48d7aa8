#include "centre.h"

#include <QScreen>
#include <QWidget>

namespace platform {

void centreOver(QWidget* window, const QRect& area)
{
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen())
        centreOver(window, screen->availableGeometry());
}

}  // namespace platform
