#pragma once

class QRect;
class QWidget;

namespace platform {

// Puts a window in the middle of an area of the desktop, kept on the screen
// when it fits there.
void centreOver(QWidget* window, const QRect& area);
// Puts a window in the middle of the screen it is on.
void centreOnScreen(QWidget* window);

}  // namespace platform
