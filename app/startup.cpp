#include "app/startup.h"

#include "toolkit/application.h"
#include "toolkit/handler.h"
#include "app/frmmain.h"
#include "data/mapfile.h"

#include <QApplication>

#include <filesystem>
#include <iostream>

StarMapApp::StarMapApp() : m_data(m_loading, app::ScreenTwips())
{
    // Once the program is ending, a load that yields is abandoned at once.
    m_loading.setAfterYield([this] { m_loads.checkpoint(); });
}

StarMapApp::~StarMapApp() = default;

bool StarMapApp::Main(const std::string& path)
{
    try {
        app::SetMousePointer(app::Hourglass);
        m_loading.setProgressVisible(true);
        m_loads.request(LoadRunner::Map, [this, &path] { m_data.OpenMapData(path); });
        m_loading.setProgressVisible(false);
        m_loading.Unload();
        m_main = std::make_unique<frmMain>(m_data, m_loads, [this] { ShutDown(); });
        m_opener = std::make_unique<MapOpener>(m_data, m_loads, m_loading, *m_main);
        m_main->show();
        app::SetMousePointer(app::Default);
        return true;
    } catch (const std::exception& e) {
        // The details name the map file in full, whichever way it was given,
        // and say in plain words what is wrong with it when that can be told.
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::absolute(path, ec);
        const std::string full = ec ? path : file.lexically_normal().string();
        const std::string plain = mapfile::DescribeFault(path);
        const std::string cause =
            (plain.empty() ? std::string() : full + ": " + plain + "\n") + e.what() + "\nMap file: " + full;
        std::cerr << "Star Map: start-up failed: " << cause << std::endl;
        app::SetMousePointer(app::Default);
        app::MsgBox(QStringLiteral("Recordset failed to open"), app::AppTitle, QString::fromStdString(cause));
        // Nothing can be used after a failed start: release it all so the process can end.
        m_opener.reset();
        m_main.reset();
        m_loading.Unload();
        m_data.CloseMapData();
        return false;
    }
}

void StarMapApp::ShutDown()
{
    m_loads.end();
    if (m_main)
        m_main->hide();
    m_loading.Unload();
    // A load interrupted by the close unwinds at its next yield; the map data
    // is then released with the program.
    if (!m_loads.busy())
        m_data.CloseMapData();
    QCoreApplication::exit(0);
}
