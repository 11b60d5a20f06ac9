#pragma once
// The main window: the map picture on the left and the property panel with
// the "Display", "Search" and "Route" tabs on the right. The window creates the
// controls, lays them out and hands them to the panels that handle them: the
// map panel (map, display options, system menu), the search panel, the route
// panel and the view panel (the View frame and the wheel).
#include "toolkit/controls.h"
#include "app/layout.h"
#include "toolkit/loadrunner.h"
#include "data/mapdata.h"
#include "toolkit/picturebox.h"
#include "interact/mappanel.h"
#include "search/searchpanel.h"
#include "route/routepanel.h"
#include "interact/viewpanel.h"
#include "interact/findpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <functional>

class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain(MapData& mapData, LoadRunner& loads, std::function<void()> onUnload, QWidget* parent = nullptr);
    ~frmMain() override;

    MapPanel& mapPanel() { return *m_map; }
    SearchPanel& searchPanel() { return *m_search; }
    RoutePanel& routePanel() { return *m_route; }
    ViewPanel& viewPanel() { return *m_viewPanel; }
    FindPanel& findPanel() { return *m_findPanel; }

    // Puts a map loaded on the side in place of the shown one: `fresh` takes
    // the old map, the map panel goes back to the start-up view with system 0
    // selected, the search list, the waypoints and the avoid list are cleared,
    // the routing graph is made from the new map's jumps, mapReplaced is sent
    // and the map redrawn; under a limited jump scope the scope's jumps follow.
    // The display and search options stay as they are.
    void ReplaceMap(MapData& fresh);

signals:
    // A new map has taken the old one's place, with all of its jumps loaded
    // (a limited scope's reload comes after), before the first redraw: what
    // is built per map is built again here.
    void mapReplaced();
    // Ctrl+O or "Open map…": the user asks to choose a map file.
    void openMapRequested();
    // Local files dropped on the window, as full paths.
    void filesDropped(const QStringList& files);

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void createControls();
    void connectHandlers();
    // The Route tab: its controls, its panel with the route on the map and
    // the system menu's waypoint item, and its share of the resize.
    void createRouteTab();
    void connectRouteTab();
    // The route panel over the current map's jump network, and what listens to it.
    void createRoutePanel();
    void layoutRouteTab(float tabHeight);
    // The View frame on the Display tab, below the Jumps frame, and its panel.
    void createViewFrame();
    // Ctrl+O, the "Open map…" button and drops of files on the window.
    void connectOpenMap();
    void Form_Load();
    void Form_Resize();
    void DrawLegends();
    // The Ctrl shortcuts, the lists' keys, and what screen readers are told.
    void createShortcuts();
    void connectListKeys();
    void connectAccessibility();
    void describeLegends(bool highContrast);
    void describeLists();
    // The outer size in twips, as the resize handler reads it.
    QSizeF outerSizeTwips() const;

    // Controls, named as the program's logic knows them.
    PictureBox* picMap;
    AutoSizeLabel* lblDisplayOver;
    Shape* shpOver;
    AutoSizeLabel* lblDisplaySelect;
    Shape* shpSelect;
    TabControl* ssTabProperty;
    std::array<QGroupBox*, 2> frmMapDisplaySetting;
    std::array<QRadioButton*, 3> optStarDisplay;
    PictureBox* picSecurityColorLegend;
    QLabel* lblSecurityColorLegend;
    std::array<QRadioButton*, 3> optJumpDisplay;
    std::array<QCheckBox*, 3> chkJumpTypeDisplay;
    QWidget* picJumpColorLegend;
    std::array<LineControl*, 3> lnJumpColorLegend;
    QGroupBox* frmSrchOption;
    std::array<QRadioButton*, 3> optSearchFilter;
    QLineEdit* txtFilter;
    QPushButton* cmdSearch;
    SearchListView* lvSearch;
    QMenu* popMnuSystem;
    QAction* popMnuSystemSelect;
    QAction* popMnuSystemAddWp;

    // The View frame.
    QGroupBox* frmViewSetting = nullptr;
    ViewControls m_viewControls;

    MapPanel* m_map = nullptr;
    SearchPanel* m_search = nullptr;

    // Route tab.
    std::array<QGroupBox*, 3> frmRoute{}; // Prefer, Waypoints, Avoid
    RouteControls m_routeControls;
    RoutePanel* m_route = nullptr;
    QLabel* lblReachWithin = nullptr;
    ViewPanel* m_viewPanel = nullptr;
    FindPanel* m_findPanel = nullptr;
    MapData& m_data;
    LoadRunner& m_loads;
    // The outer size the controls were last laid out for.
    QSize m_laidOutFor;
    std::function<void()> m_onUnload;
};
