#include "frmmain.h"

#include "twips.h"

#include <QCloseEvent>

frmMain::frmMain(MapData& data, std::function<void()> onUnload, QWidget* parent)
    : QWidget(parent), m_data(data), m_onUnload(std::move(onUnload))
{
    setWindowTitle(QStringLiteral("Main"));
    resize(twips::ToPixel(9480), twips::ToPixel(7065));
    Form_Load();
}

void frmMain::Form_Load()
{
    zoom = 0.25;
    offsetX = 2540;
    offsetY = -1000;
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // Closing never cancels; it ends the program.
    e->accept();
    if (m_onUnload)
        m_onUnload();
}
