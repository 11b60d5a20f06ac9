#pragma once
// Opening another map while the program runs: a map file chosen in a dialog
// (Ctrl+O, "Open map…") or dropped on the main window, or two CSV tables
// dropped together, imported into a map file the user names and then opened.
// A map is loaded on the side, behind the loading window, with the same
// steps as at start-up; it takes the shown map's place only once it has
// loaded completely. A failure leaves the shown map, its view, selection,
// waypoints and search list as they were, and says which file and why.
#include "app/frmloading.h"
#include "data/mapdata.h"
#include "toolkit/loadrunner.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class frmMain;

namespace openmap {

// Which table a CSV file holds, told by its header line: systems (columns
// id, name, x and y) or links (columns from and to), in any letter case.
enum class CsvTable { Systems, Links, Other };
CsvTable CsvTableOf(const std::string& path);

// What a drop of files asks for.
struct DropRequest {
    enum Action { OpenMap, Import, Refuse };
    Action action = Refuse;
    std::string map;            // OpenMap: the file to open
    std::string systems, links; // Import: the two tables
    std::string problem;        // Refuse: what is wrong, in a sentence
};

// One file that is not a CSV table is a map to open (opening it tells what
// is wrong with it); a table of systems with a table of links is an import;
// a lone table says which one is missing.
DropRequest ReadDrop(const std::vector<std::string>& files);

// The message when a map could not be opened: the file and, in plain words,
// the reason (the error's own text when nothing plainer is known).
QString OpenFailureText(const std::string& path, const std::string& error);

} // namespace openmap

class MapOpener : public QObject {
    Q_OBJECT
public:
    MapOpener(MapData& data, LoadRunner& loads, frmLoading& loading, frmMain& main, QObject* parent = nullptr);

    // Asks for a map file and opens it; a cancelled dialog does nothing.
    void OpenWithDialog();
    // Opens a map file in place of the shown one (after a running load, if
    // any). A failure is shown in a message box.
    void OpenMap(const std::string& path);
    // What a drop of files on the main window does.
    void OpenDropped(const QStringList& files);

    // Asks for the map file to open; an empty text cancels. Tests replace it.
    std::function<QString()> chooseMapFile;
    // Asks where to write the map imported from `systems`; an empty text
    // cancels. Tests replace it.
    std::function<QString(const QString& systems)> chooseImportTarget;

private:
    // Both run as the load runner's map load.
    void load(const std::string& path);
    void importAndLoad(const std::string& systems, const std::string& links, const std::string& target);
    // The loading window and the hourglass put away after a load.
    void endLoading();

    MapData& m_data;
    LoadRunner& m_loads;
    frmLoading& m_loading;
    frmMain& m_main;
    QString m_lastFolder; // where the open dialog starts
};
