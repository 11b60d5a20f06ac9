/*
 * Opens another map while the program runs, either from the Open dialog or from files dropped on
 * the window, and can import a pair of CSV tables into a new map file. MapOpener listens to the
 * main window's openMapRequested and filesDropped. CsvTableOf and ReadDrop sort a drop into open,
 * import or refuse. Opening and importing are both queued on the LoadRunner as map loads. load
 * builds a separate MapData with the loading window and hands it to frmMain::ReplaceMap only once
 * it is complete, then frees the map that was shown. Failures close the loading window and appear
 * in a message box, while an EndRequested is passed on after the same cleanup.
 */
#include "app/openmap.h"

#include "app/frmmain.h"
#include "data/mapfile.h"
#include "toolkit/application.h"
#include "toolkit/handler.h"
#include "tools/csvreader.h"
#include "tools/importer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>

namespace openmap {

namespace {

// Each byte is lowered on its own, through unsigned char as std::tolower requires.
std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Only the last component is kept, for messages: /maps/stars.csv gives stars.csv.
std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The path in full, as the messages name files.
std::string fullPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

} // namespace

// Reads at most the first 64 KiB, checks that its first 4096 bytes look like CSV, then reads the
// header row. Names are lowercased and trimmed before matching, so " ID " counts as id. Systems is
// tested first, so a header with id, name, x, y, from and to is a table of systems.
CsvTable CsvTableOf(const std::string& path)
{
    // The header is all that is needed: the start of the file is enough.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return CsvTable::Other;
    std::string start(64 * 1024, '\0');
    in.read(start.data(), std::streamsize(start.size()));
    // The buffer shrinks to what was actually read: a 100-byte file leaves 100 bytes.
    start.resize(size_t(in.gcount()));
    if (!mapfile::LooksLikeCsv(start.substr(0, 4096)))
        return CsvTable::Other;
    try {
        mapmaker::CsvReader reader(path, start);
        std::vector<mapmaker::CsvField> fields;
        if (!reader.next(fields))
            return CsvTable::Other;
        std::vector<std::string> names;
        std::string scratch;
        for (const mapmaker::CsvField& f : fields) {
            std::string name = lower(reader.text(f, scratch));
            const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
            name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
            name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
            names.push_back(std::move(name));
        }
        const auto has = [&names](std::string_view n) { return std::find(names.begin(), names.end(), n) != names.end(); };
        if (has("id") && has("name") && has("x") && has("y"))
            return CsvTable::Systems;
        if (has("from") && has("to"))
            return CsvTable::Links;
    } catch (const std::exception&) {
        // A header the reader cannot read is no table of ours.
    }
    return CsvTable::Other;
}

// Zero files or more than two are refused. One file that is not a table is opened as a map,
// whatever it is, and one table alone is refused with a message naming the missing one. Two tables
// of the two kinds are imported in either order.
DropRequest ReadDrop(const std::vector<std::string>& files)
{
    DropRequest r;
    if (files.empty()) {
        r.problem = "Nothing to open was dropped.";
        return r;
    }
    if (files.size() > 2) {
        r.problem = "Drop one map file, or a table of systems together with a table of links.";
        return r;
    }
    std::vector<CsvTable> kinds;
    for (const std::string& f : files)
        kinds.push_back(CsvTableOf(f));
    if (files.size() == 1) {
        if (kinds[0] == CsvTable::Other) {
            r.action = DropRequest::OpenMap;
            r.map = files[0];
        } else if (kinds[0] == CsvTable::Systems) {
            r.problem = fileName(files[0]) +
                        " is a table of systems: the table of links (columns from, to) is missing. "
                        "Drop both files together to make a map of them.";
        } else {
            r.problem = fileName(files[0]) +
                        " is a table of links: the table of systems (columns id, name, x, y) is missing. "
                        "Drop both files together to make a map of them.";
        }
        return r;
    }
    // Order does not matter: for links.csv then systems.csv, linksFirst holds, systems takes
    // files[1] and links takes files[0].
    const bool systemsFirst = kinds[0] == CsvTable::Systems && kinds[1] == CsvTable::Links;
    const bool linksFirst = kinds[0] == CsvTable::Links && kinds[1] == CsvTable::Systems;
    if (systemsFirst || linksFirst) {
        r.action = DropRequest::Import;
        r.systems = files[systemsFirst ? 0 : 1];
        r.links = files[systemsFirst ? 1 : 0];
        return r;
    }
    if (kinds[0] == kinds[1] && kinds[0] != CsvTable::Other) {
        r.problem = "Both " + fileName(files[0]) + " and " + fileName(files[1]) + " are tables of " +
                    (kinds[0] == CsvTable::Systems ? "systems: the table of links (columns from, to) is missing."
                                                   : "links: the table of systems (columns id, name, x, y) is missing.");
        return r;
    }
    // Any other pair, such as a map file with a table or two files that are not tables, gets the
    // general message.
    r.problem = "Drop one map file, or a table of systems together with a table of links.";
    return r;
}

// The map file's own diagnosis from DescribeFault wins; only when it is empty does the exception's
// text become the reason.
QString OpenFailureText(const std::string& path, const std::string& error)
{
    std::string reason = mapfile::DescribeFault(path);
    if (reason.empty())
        reason = error;
    return QString::fromStdString("Could not open the map " + fullPath(path) + ": " + reason);
}

} // namespace openmap

// Both dialogs are held in replaceable functions. By default the Open dialog starts in the last
// folder used, and the import target is suggested beside the systems table with its base name, so
// /d/stars.csv suggests /d/stars.mdb. Requests from the main window run through app::RunHandler.
MapOpener::MapOpener(MapData& data, LoadRunner& loads, frmLoading& loading, frmMain& main, QObject* parent)
    : QObject(parent), m_data(data), m_loads(loads), m_loading(loading), m_main(main)
{
    chooseMapFile = [this] {
        return QFileDialog::getOpenFileName(&m_main, QStringLiteral("Open map"), m_lastFolder,
                                            QStringLiteral("Map files (*.mdb);;All files (*)"));
    };
    chooseImportTarget = [this](const QString& systems) {
        const QFileInfo info(systems);
        const QString suggested = info.dir().filePath(info.completeBaseName() + QStringLiteral(".mdb"));
        return QFileDialog::getSaveFileName(&m_main, QStringLiteral("Save the imported map as"), suggested,
                                            QStringLiteral("Map files (*.mdb)"));
    };
    connect(&m_main, &frmMain::openMapRequested, this, [this] { app::RunHandler([this] { OpenWithDialog(); }); });
    connect(&m_main, &frmMain::filesDropped, this,
            [this](const QStringList& files) { app::RunHandler([this, files] { OpenDropped(files); }); });
}

void MapOpener::OpenWithDialog()
{
    const QString file = chooseMapFile();
    // An empty name means the dialog was cancelled; the folder is remembered only for a chosen
    // file.
    if (file.isEmpty())
        return;
    m_lastFolder = QFileInfo(file).absolutePath();
    OpenMap(file.toStdString());
}

void MapOpener::OpenMap(const std::string& path)
{
    // As a map load: never inside another load, and after one that runs.
    m_loads.request(LoadRunner::Map, [this, path] { load(path); });
}

void MapOpener::OpenDropped(const QStringList& files)
{
    std::vector<std::string> paths;
    for (const QString& f : files)
        paths.push_back(f.toStdString());
    const openmap::DropRequest drop = openmap::ReadDrop(paths);
    switch (drop.action) {
    case openmap::DropRequest::OpenMap:
        OpenMap(drop.map);
        return;
    case openmap::DropRequest::Refuse:
        app::MsgBox(QString::fromStdString(drop.problem), app::AppTitle);
        return;
    case openmap::DropRequest::Import: break;
    }
    const QString target = chooseImportTarget(QString::fromStdString(drop.systems));
    if (target.isEmpty())
        return;
    const std::string out = target.toStdString();
    // The map must not take the place of a table it is made from.
    std::error_code ec;
    for (const std::string& input : {drop.systems, drop.links}) {
        // With an error code, equivalent returns false on failure, so a target that does not exist
        // yet passes this check.
        if (std::filesystem::equivalent(input, out, ec)) {
            app::MsgBox(QStringLiteral("The map cannot be written over its own table %1.")
                            .arg(QString::fromStdString(input)),
                        app::AppTitle);
            return;
        }
    }
    // The import is queued as a map load, like an open, and loads the written map when it ends.
    m_loads.request(LoadRunner::Map,
                    [this, systems = drop.systems, links = drop.links, out] { importAndLoad(systems, links, out); });
}

// Every end of a load or import passes through here: the progress is hidden, the loading window
// unloaded and the pointer set back to normal.
void MapOpener::endLoading()
{
    m_loading.setProgressVisible(false);
    m_loading.Unload();
    app::SetMousePointer(app::Default);
}

void MapOpener::load(const std::string& path)
{
    // The start-up steps, into a map of its own: the shown one is untouched
    // until this one is complete.
    app::SetMousePointer(app::Hourglass);
    m_loading.setProgressVisible(true);
    // The new map reports to the loading window and takes the shown map's screenTwips.
    auto fresh = std::make_unique<MapData>(m_loading, m_data.screenTwips());
    try {
        fresh->OpenMapData(path);
    } catch (const app::EndRequested&) {
        fresh.reset();
        endLoading();
        throw;
    } catch (const std::exception& e) {
        fresh.reset();
        MapData::ReturnFreedMemory();
        endLoading();
        const QString text = openmap::OpenFailureText(path, e.what());
        std::cerr << "Star Map: " << text.toStdString() << "\n" << e.what() << std::endl;
        app::MsgBox(text, app::AppTitle, QString::fromStdString(e.what()));
        return;
    }
    // The loading window goes before ReplaceMap, so the swap and its first redraw run without it.
    endLoading();
    m_main.ReplaceMap(*fresh);
    // `fresh` now holds the map that was shown: it goes, and its memory back to the system.
    fresh->CloseMapData();
    fresh.reset();
    MapData::ReturnFreedMemory();
}

void MapOpener::importAndLoad(const std::string& systems, const std::string& links, const std::string& target)
{
    app::SetMousePointer(app::Hourglass);
    m_loading.setProgressVisible(true);
    mapmaker::ImportOptions options;
    options.systemsPath = systems;
    options.jumpsPath = links;
    options.outputPath = target;
    std::string step;
    int shown = -1;
    // The import's fraction is turned into thousandths, so 0.4567 shows 456, and values outside
    // 0..1 are clamped. A new step name, capitalised, relabels the display with a range of 1000;
    // the display updates and yields only when the thousandth changes.
    options.progress = [this, &step, &shown](std::string_view now, double fraction) {
        // The loading window follows the import in thousandths.
        const int value = int(std::floor(std::clamp(fraction, 0.0, 1.0) * 1000));
        if (now != step) {
            step = now;
            std::string label(now);
            if (!label.empty())
                label[0] = char(std::toupper(static_cast<unsigned char>(label[0])));
            m_loading.SetupDisplay(QString::fromStdString("Importing: " + label + "..."), 1000);
            shown = -1;
        }
        if (value != shown) {
            shown = value;
            m_loading.UpdateDisplay(value);
            m_loading.yield();
        }
    };
    std::string failure;
    // CSV errors are shown as they are; other failures carry the starmap-import: prefix.
    try {
        mapmaker::importMap(options);
    } catch (const app::EndRequested&) {
        endLoading();
        throw;
    } catch (const mapmaker::CsvError& e) {
        failure = e.what();
    } catch (const std::exception& e) {
        failure = std::string("starmap-import: ") + e.what();
    }
    // On failure the loading window closes and the message goes to the console and a message box;
    // no map is loaded.
    if (!failure.empty()) {
        endLoading();
        std::cerr << failure << std::endl;
        app::MsgBox(QString::fromStdString(failure), app::AppTitle);
        return;
    }
    // The loading window stays up for the map's own load.
    load(target);
}
