/*
 * Keeps two program-wide pieces of state, the current pointer code and a replaceable message-box
 * hook. It maps them onto Qt's override cursor and onto a modal QMessageBox.
 */
#include "toolkit/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "toolkit/twips.h"

namespace app {

namespace {
MousePointer g_pointer = Default;
MsgBoxHook g_msgBoxHook;
}

void SetMsgBoxHook(MsgBoxHook hook) { g_msgBoxHook = std::move(hook); }

void SetMousePointer(MousePointer p)
{
    // Repeating the current code changes nothing, so at most one wait cursor is pushed from here.
    // Default pops every override cursor, including any pushed elsewhere.
    if (p == g_pointer)
        return;
    g_pointer = p;
    if (p == Hourglass)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}

MousePointer CurrentMousePointer() { return g_pointer; }

void Yield() { QCoreApplication::processEvents(); }

QSizeF ScreenTwips()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return {};
    const QSize px = s->size();
    return {twips::FromPixel(px.width()), twips::FromPixel(px.height())};
}

void MsgBox(const QString& text, const QString& title, const QString& details)
{
    if (g_msgBoxHook) {
        g_msgBoxHook(text, title, details);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

} // namespace app
