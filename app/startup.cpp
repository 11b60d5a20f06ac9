#include "startup.h"

#include "application.h"
#include "frmmain.h"

#include <QApplication>

#include <iostream>

StarMapApp::StarMapApp() : m_data(m_loading) {}

StarMapApp::~StarMapApp() = default;

bool StarMapApp::Main(const std::string& path)
{
    try {
        // Jump colours: within a constellation, between constellations, between regions.
        m_data.JumpColors = {51 + 256 * 51 + 65536 * 51, 256 * 102, 65536 * 102};
        app::SetMousePointer(app::Hourglass);
        m_loading.setVisible(true);
        m_data.OpenMapData(path);
        m_loading.setVisible(false);
        m_loading.Unload();
        m_main = std::make_unique<frmMain>(m_data, [this] { ShutDown(); });
        m_main->show();
        app::SetMousePointer(app::Default);
        return true;
    } catch (const std::exception& e) {
        const QString cause = QString::fromStdString(e.what());
        std::cerr << "Star Map: start-up failed: " << e.what() << std::endl;
        app::SetMousePointer(app::Default);
        app::MsgBox(QStringLiteral("Recordset failed to open"), app::AppTitle, cause);
        // Nothing can be used after a failed start: release it all so the process can end.
        m_main.reset();
        m_loading.Unload();
        m_data.CloseMapData();
        return false;
    }
}

void StarMapApp::ShutDown()
{
    m_data.CloseMapData();
    if (m_main)
        m_main->hide();
    m_loading.Unload();
    QCoreApplication::exit(0);
}
