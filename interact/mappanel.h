#pragma once
// The map and its display options: the map picture with the hover and
// selection markers and panels, the star and jump display options, and the
// system menu. The main window creates the controls and hands them over; the
// panel wires their handlers and keeps the view: where the map is looked at
// from, and where each system landed on the picture at the last projection.
#include "data/mapdata.h"
#include "interact/hoverindex.h"
#include "toolkit/controls.h"
#include "toolkit/loadrunner.h"
#include "toolkit/picturebox.h"
#include "view/mapdrawing.h"
#include "view/screenpositions.h"
#include "view/viewstate.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QObject>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class InputAdapter;

struct MapControls {
    PictureBox* picMap = nullptr;
    // The hover panel and ring, and the selection panel and ring, on the map.
    AutoSizeLabel* lblDisplayOver = nullptr;
    Shape* shpOver = nullptr;
    AutoSizeLabel* lblDisplaySelect = nullptr;
    Shape* shpSelect = nullptr;
    // Star colours: Default (0), Luminosity (1), Security Level (2).
    std::array<QRadioButton*, 3> optStarDisplay{};
    // Jump scope: All (0), Selected Region (1), Selected Constellation (2).
    std::array<QRadioButton*, 3> optJumpDisplay{};
    // Jump types drawn, by JumpType.
    std::array<QCheckBox*, 3> chkJumpTypeDisplay{};
    // The system menu and its two items.
    QMenu* popMnuSystem = nullptr;
    QAction* popMnuSystemSelect = nullptr;
    QAction* popMnuSystemAddWp = nullptr;
};

class MapPanel : public QObject {
    Q_OBJECT
public:
    // Starts with the start-up view and system 0 selected and hovered; draws
    // nothing until the first RedrawMap. The hover ring stays hidden until the
    // pointer first moves over the map.
    MapPanel(MapData& data, LoadRunner& loads, MapControls controls, QObject* parent = nullptr);

    // Clears the map, projects every system, draws the jumps unless skipped,
    // draws the stars and puts the selection marker back on the selected star.
    void RedrawMap(bool skipJumps);
    // A redraw after a view change that did not come from the pointer (the
    // wheel, fit, centre, follow, find): the hover ring, once shown, moves to
    // the hovered system's new place so it never circles empty space.
    void RedrawAfterViewChange();
    // Rewrites both information panels from the selected and hovered systems.
    void UpdateInfoPanels();

    // Makes a system the selection: marker, panels and, under a limited jump
    // scope, the jumps of its region or constellation when its constellation
    // differs from the previous selection's. Does not redraw.
    void SelectSystem(int32_t index);
    // Opens the system menu for a system; returns when it has closed.
    void ShowSystemMenu(int32_t index);

    // After the map data took a new map: the start-up view, system 0 selected
    // and hovered, the catalogue's positions packed and its hover index built
    // anew, nothing projected yet. Draws nothing and loads nothing; a drawing
    // still pending must have run before the map data changed.
    void ResetForNewMap();
    // Under a limited jump scope, asks for the jumps of the selected system's
    // region or constellation and redraws when they are in; under "All" does
    // nothing (a map is opened with all of its jumps).
    void ReloadScopedJumps();

    // The selected and the hovered system, as catalogue indices.
    int32_t selectedSystem() const;
    int32_t hoveredSystem() const;

    // View state: twips per map unit, and map units added before scaling.
    // A change shows at the next RedrawMap.
    ViewState& view() { return m_view; }
    const ViewState& view() const { return m_view; }
    // Screen positions (twips) of every system at the last projection.
    const ScreenPositions& positions() const { return m_positions; }
    // What the display options ask to draw, as the next redraw reads them.
    MapDisplay display() const;
    // The high-contrast jump and security colours ("High contrast" in the View
    // frame); off at start. A change shows at the next RedrawMap.
    void setHighContrast(bool on) { m_highContrast = on; }
    bool highContrast() const { return m_highContrast; }
    // Stars by how many share a pixel from the next redraw on; off at start.
    void setDensity(bool on) { m_density = on; }

    // Pointer anchor (twips) of the last press or pan step, and whether a
    // right-button release may open the system menu.
    float anchorX() const { return m_anchorX; }
    int32_t anchorY() const { return m_anchorY; }
    bool menuArmed() const { return m_menuArmed; }

    // The map's handlers, as the input adapter calls them (positions in twips).
    void picMap_MouseDown(int button, int shift, float x, float y);
    void picMap_MouseMove(int button, int shift, float x, float y);
    void picMap_MouseUp(int button, int shift, float x, float y);
    void picMap_DblClick();
    void picMap_KeyDown(int keyCode, int shift);

    // How the system menu pops up; tests replace it to choose an item.
    std::function<void(QMenu*)> popupMenu;
    // Where on the screen the system menu opens while set (a list row's menu
    // opened from the keyboard); at the pointer while not.
    void setMenuPosition(std::optional<QPoint> globalPos) { m_menuAt = globalPos; }
    std::optional<QPoint> menuPosition() const { return m_menuAt; }

    // What a screen reader reads as the map's description: the selected
    // system's information text, then the hovered one's.
    QString accessibleDescription() const;

    // What "Waypoint at <name>" does with the system the menu was opened for.
    // The item is enabled while a handler is set, and greyed without one.
    void setWaypointHandler(std::function<void(int32_t)> addWaypoint);

    // What other panels add to every redraw (the route, the names).
    MapOverlays overlays;
    // The map picture's input, for panels that handle more of it (the wheel).
    InputAdapter& mapInput() { return *m_input; }

signals:
    // A system became the selection, from any source (map, menu, a list row);
    // sent once the jumps of its scope have been asked for, so a redraw made
    // on it shows them.
    void systemSelected(int32_t index);

public:

    const MapControls& controls() const { return m_c; }

private:
    void connectHandlers();
    // Packs the catalogue's map positions and builds the hover index for them.
    void packCatalogue();
    void HoverStep(float x, float y);
    void panel_MouseDown(AutoSizeLabel* panel, int button, float x, float y);
    void panel_MouseMove(AutoSizeLabel* panel, int button, float x, float y);
    void optJumpDisplay_Click(int index);
    // Runs a jump reload through the load runner; one that has to wait for a
    // running load redraws after it, since its requester's redraw came first.
    void requestJumps(std::function<void()> load, bool redraw);
    // Moves a ring onto a system's screen position.
    void ring(Shape* shape, int32_t index);

    MapData& m_data;
    LoadRunner& m_loads;
    MapControls m_c;
    InputAdapter* m_input = nullptr; // owned by the map picture
    ViewState m_view{0.25, 2540, -1000};
    ScreenPositions m_positions;
    // The hover hit test's blocks of map units, built once for the catalogue,
    // and the projection that gave m_positions (none before the first redraw).
    MapHoverIndex m_hoverIndex;
    // The catalogue's map positions, packed: the projection reads only these.
    std::vector<int32_t> m_mapXs, m_mapYs;
    Projection m_projection{ViewState{}, 0, 0};
    bool m_projected = false;
    // The raster on both cores; RedrawMap leaves it to the picture's next showing.
    MapRaster m_raster;
    QString m_menuTag; // the system the menu was last opened for
    std::function<void(int32_t)> m_addWaypoint;
    float m_anchorX = 0;
    int32_t m_anchorY = 0;
    bool m_menuArmed = false;
    bool m_highContrast = false;
    std::optional<QPoint> m_menuAt;
    bool m_density = false;
};
