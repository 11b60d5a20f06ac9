#pragma once
// Application-wide services the program relies on: the screen-wide mouse
// pointer, yielding to the event loop, the message box and the screen size.
#include <QSizeF>
#include <QString>

#include <functional>

namespace app {

// Screen-wide pointer codes.
enum MousePointer { Default = 0, Hourglass = 11 };

// Sets the pointer for every window of the program; setting Hourglass twice
// and Default once leaves the default pointer.
void SetMousePointer(MousePointer p);
MousePointer CurrentMousePointer();

// Lets pending events, including other handlers, run; then returns.
void Yield();

// The primary screen's size in twips.
QSizeF ScreenTwips();

// A modal message box with one OK button; waits until it is dismissed.
// `details` (may be empty) goes into the box's expandable details.
void MsgBox(const QString& text, const QString& title, const QString& details = {});

// Replaces the message box for the whole program (tests record the message
// instead of waiting for a click); an empty hook restores the real box.
using MsgBoxHook = std::function<void(const QString& text, const QString& title, const QString& details)>;
void SetMsgBoxHook(MsgBoxHook hook);

// The program's title, the caption of its message boxes.
inline const QString AppTitle = QStringLiteral("Star Map");

} // namespace app
