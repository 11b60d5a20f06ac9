/*
 * Installs itself as an event filter on its target widget and turns Qt mouse, double-click, key
 * and wheel events into calls of its public handler members. Each call runs through
 * app::RunHandler, so an escaping error is reported and event delivery goes on. Positions pass
 * through twips::FromPixel, modifiers and buttons become bit sums, and keys are mapped by KeyCode.
 * Mouse events are consumed even with no handler set. Key events pass on without a KeyDown
 * handler, and Tab always passes. Wheel events pass on without a Wheel handler.
 */
#include "toolkit/mouseadapter.h"

#include "toolkit/handler.h"
#include "toolkit/twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Bit sum of the held modifiers: Shift 1, Control 2, Alt 4, so Shift with Alt gives 5.
int shiftState(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Same bit sum for buttons: left 1, right 2, middle 4.
int buttonCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

InputAdapter::InputAdapter(QWidget* target) : QObject(target), m_target(target)
{
    target->installEventFilter(this);
    // Mouse tracking makes Qt deliver moves with no button held, so MouseMove also gets hover
    // calls.
    target->setMouseTracking(true);
    // Qt gives a press to the nearest ancestor that takes focus by click, so a
    // press on a panel lying on the map would take the focus to the map. The
    // adapter gives the focus itself, only to a target pressed directly.
    m_clickFocus = target->focusPolicy() & Qt::ClickFocus;
    if (m_clickFocus)
        target->setFocusPolicy(Qt::FocusPolicy(target->focusPolicy() & ~Qt::ClickFocus));
}

// Letters and top-row digits keep their Qt value, which equals their ASCII code. Keypad digits
// become 96 to 105, so keypad 3 gives 99. F1 to F24 become 112 to 135.
int InputAdapter::KeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    // Plus and Equal share one code; only with the keypad modifier does plus get its own.
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default:
        // A key the program has no code for: never one of the codes it acts on.
        return 0;
    }
}

bool InputAdapter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const float x = float(twips::FromPixel(e->position().x()));
        const float y = float(twips::FromPixel(e->position().y()));
        const int shift = shiftState(e->modifiers());
        const MouseHandler& h =
            event->type() == QEvent::MouseMove ? MouseMove : event->type() == QEvent::MouseButtonPress ? MouseDown : MouseUp;
        // A press or release reports only the button that changed, while a move reports every held
        // button: dragging with left and right held gives 3.
        const int button = event->type() == QEvent::MouseMove ? buttonCode(e->buttons()) : buttonCode(e->button());
        // Focus is set before the handler runs, and only for an enabled target whose ClickFocus
        // the constructor removed.
        if (event->type() == QEvent::MouseButtonPress && m_clickFocus && m_target->isEnabled())
            m_target->setFocus(Qt::MouseFocusReason);
        if (h)
            app::RunHandler([&] { h(button, shift, x, y); });
        // Returning true stops every mouse event here, whether or not a handler is set.
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (DblClick)
            app::RunHandler(DblClick);
        return true;
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        // Tab keeps moving the focus between controls.
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
            return false;
        if (KeyDown)
            app::RunHandler([&] { KeyDown(KeyCode(e->key(), e->modifiers()), shiftState(e->modifiers())); });
        // Without a KeyDown handler the key is left to normal Qt delivery.
        return KeyDown != nullptr;
    }
    case QEvent::Wheel: {
        if (!Wheel)
            return false;
        auto* e = static_cast<QWheelEvent*>(event);
        const float x = float(twips::FromPixel(e->position().x()));
        const float y = float(twips::FromPixel(e->position().y()));
        // Only the vertical turn is passed, so a purely horizontal turn calls the handler with 0.
        const int delta = e->angleDelta().y();
        app::RunHandler([&] { Wheel(delta, shiftState(e->modifiers()), x, y); });
        return true;
    }
    default:
        // Every other event type is left to normal delivery.
        return false;
    }
}
