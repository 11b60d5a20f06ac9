#include "toolkit/mouseadapter.h"

#include "toolkit/handler.h"
#include "toolkit/twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

int shiftState(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int buttonCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

InputAdapter::InputAdapter(QWidget* target) : QObject(target)
{
    target->installEventFilter(this);
    target->setMouseTracking(true);
}

int InputAdapter::KeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Plus: return modifiers & Qt::KeypadModifier ? 107 : 187;
    case Qt::Key_Minus: return modifiers & Qt::KeypadModifier ? 109 : 189;
    default:
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            return qtKey;
        return qtKey & 0xffff;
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
        const int button = event->type() == QEvent::MouseMove ? buttonCode(e->buttons()) : buttonCode(e->button());
        if (h)
            app::RunHandler([&] { h(button, shift, x, y); });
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
        return KeyDown != nullptr;
    }
    case QEvent::Wheel: {
        if (!Wheel)
            return false;
        auto* e = static_cast<QWheelEvent*>(event);
        const float x = float(twips::FromPixel(e->position().x()));
        const float y = float(twips::FromPixel(e->position().y()));
        const int delta = e->angleDelta().y();
        app::RunHandler([&] { Wheel(delta, shiftState(e->modifiers()), x, y); });
        return true;
    }
    default:
        return false;
    }
}
