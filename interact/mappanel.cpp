// The map's handlers: hover and panels, navigation, display options,
// selection and the system menu.
#include "interact/mappanel.h"

#include "interact/infotext.h"
#include "interact/navigation.h"
#include "toolkit/convert.h"
#include "toolkit/handler.h"
#include "toolkit/mouseadapter.h"
#include "toolkit/twips.h"
#include "view/colors.h"
#include "view/mapdrawing.h"

#include <QCursor>

#include <stdexcept>

namespace {

// The map's pointer-move handler never reports an error: a failing step is
// abandoned and the handler goes on with the next one.
template <class F>
void skipOnError(F&& step)
{
    // Each step gets its own try, so one failing step does not stop the later ones. For example,
    // ring may throw out_of_range for an index past m_positions. Only std::exception is caught;
    // anything else still escapes.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// Anchors keep y as whole twips through conv::ToInt32, while x is kept as the float it arrived as.
int32_t roundY(float y) { return conv::ToInt32(y); }

// A name shown in a menu caption: '&' would otherwise mark a shortcut.
QString menuText(const QString& prefix, const std::string& name)
{
    // A doubled ampersand shows one literal '&': "R&D" becomes "R&&D" and reads "R&D" in the menu.
    return prefix + QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

MapPanel::MapPanel(MapData& data, LoadRunner& loads, MapControls controls, QObject* parent)
    : QObject(parent), m_data(data), m_loads(loads), m_c(controls)
{
    // The menu opens at m_menuAt when it holds a point, else at the pointer's current position.
    popupMenu = [this](QMenu* menu) { menu->exec(m_menuAt.value_or(QCursor::pos())); };
    // Must run before ring() and UpdateInfoPanels, which need m_positions and the catalogue for
    // system 0; on an empty catalogue they throw.
    packCatalogue();
    connectHandlers();
    // Both rings start on system 0, the index the hit test returns when nothing is near. The hover
    // ring stays hidden until the first pointer move.
    ring(m_c.shpSelect, 0);
    m_c.shpSelect->setVisible(true);
    m_c.shpSelect->Tag = IndexToTag(0);
    m_c.shpOver->Tag = IndexToTag(0);
    m_c.shpOver->setVisible(false);
    UpdateInfoPanels();
}

void MapPanel::packCatalogue()
{
    // Nothing is projected yet: every system sits at (0, 0) until the first redraw.
    m_positions = ScreenPositions();
    m_positions.resize(m_data.SolarSystems().size());
    // The catalogue is read-only after its load: its map positions are packed once.
    const auto& systems = m_data.SolarSystems();
    // Fresh arrays, so a smaller map does not keep a larger one's memory.
    std::vector<int32_t> xs(systems.size()), ys(systems.size());
    for (size_t i = 0; i < systems.size(); ++i) {
        xs[i] = systems[i].mapX;
        ys[i] = systems[i].mapY;
    }
    m_mapXs.swap(xs);
    m_mapYs.swap(ys);
    m_hoverIndex = MapHoverIndex();
    m_hoverIndex.Build(m_mapXs, m_mapYs);
    // With m_projected false, HoverStep uses the plain scan until RedrawMap has set a projection
    // that matches m_positions. MapHoverIndex::Nearest requires exactly that match.
    m_projection = Projection{ViewState{}, 0, 0};
    m_projected = false;
}

void MapPanel::ResetForNewMap()
{
    packCatalogue();
    m_raster.ForgetCatalogue();
    m_view = ViewState{0.25, 2540, -1000};
    // The menu's system from the old catalogue is forgotten.
    m_menuTag.clear();
    ring(m_c.shpSelect, 0);
    m_c.shpSelect->setVisible(true);
    m_c.shpSelect->Tag = IndexToTag(0);
    m_c.shpOver->Tag = IndexToTag(0);
    UpdateInfoPanels();
}

// Option 0 loads every jump and is not repeated. Options 1 and 2 load the region or constellation
// of the selected system, so they are requested again.
void MapPanel::ReloadScopedJumps()
{
    if (m_c.optJumpDisplay[1]->isChecked())
        optJumpDisplay_Click(1);
    else if (m_c.optJumpDisplay[2]->isChecked())
        optJumpDisplay_Click(2);
}

void MapPanel::connectHandlers()
{
    // The adapter turns the picture's pointer and key events into callbacks with button, shift and
    // twip coordinates. Button 1 pans, 3 (both held) zooms and 2 opens the menu on release.
    auto* map = m_input = new InputAdapter(m_c.picMap);
    map->MouseDown = [this](int b, int s, float x, float y) { picMap_MouseDown(b, s, x, y); };
    map->MouseMove = [this](int b, int s, float x, float y) { picMap_MouseMove(b, s, x, y); };
    map->MouseUp = [this](int b, int s, float x, float y) { picMap_MouseUp(b, s, x, y); };
    map->DblClick = [this] { picMap_DblClick(); };
    map->KeyDown = [this](int k, int s) { picMap_KeyDown(k, s); };
    // Both info panels can be dragged with the left button. They share m_anchorX/m_anchorY with
    // the map, which is harmless because a press always sets them first.
    for (AutoSizeLabel* panel : {m_c.lblDisplayOver, m_c.lblDisplaySelect}) {
        auto* in = new InputAdapter(panel);
        in->MouseDown = [this, panel](int b, int, float x, float y) { panel_MouseDown(panel, b, x, y); };
        in->MouseMove = [this, panel](int b, int, float x, float y) { panel_MouseMove(panel, b, x, y); };
    }

    // Star and jump-type options only redraw, because display() reads them at each redraw. The
    // jump-display options load jumps instead.
    auto redraw = [this] { app::RunHandler([this] { RedrawMap(false); }); };
    for (int i = 0; i < 3; ++i) {
        connect(m_c.optStarDisplay[size_t(i)], &QRadioButton::clicked, this, redraw);
        connect(m_c.chkJumpTypeDisplay[size_t(i)], &QCheckBox::clicked, this, redraw);
        connect(m_c.optJumpDisplay[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { app::RunHandler([this, i] { optJumpDisplay_Click(i); }); });
    }
    // The menu actions act on m_menuTag, the system the menu was shown for, not on whatever is
    // hovered when the item is picked.
    connect(m_c.popMnuSystemSelect, &QAction::triggered, this,
            [this] { app::RunHandler([this] { SelectSystem(TagToIndex(m_menuTag)); }); });
    connect(m_c.popMnuSystemAddWp, &QAction::triggered, this, [this] {
        app::RunHandler([this] {
            if (m_addWaypoint)
                m_addWaypoint(TagToIndex(m_menuTag));
        });
    });
}

void MapPanel::setWaypointHandler(std::function<void(int32_t)> addWaypoint)
{
    m_addWaypoint = std::move(addWaypoint);
    // Without a handler the waypoint item is disabled; the trigger also checks m_addWaypoint
    // before calling it.
    m_c.popMnuSystemAddWp->setEnabled(bool(m_addWaypoint));
}

int32_t MapPanel::selectedSystem() const { return TagToIndex(m_c.shpSelect->Tag); }

int32_t MapPanel::hoveredSystem() const { return TagToIndex(m_c.shpOver->Tag); }

void MapPanel::ring(Shape* shape, int32_t index)
{
    // Callers such as SelectSystem and RedrawMap let this exception propagate; HoverStep swallows
    // it.
    if (index < 0 || size_t(index) >= m_positions.size())
        throw std::out_of_range("No system " + std::to_string(index));
    // Sets the shape's corner 30 twips left of and above the system's current screen position.
    shape->Move(m_positions.x(size_t(index)) - 30.0, m_positions.y(size_t(index)) - 30.0);
}

void MapPanel::UpdateInfoPanels()
{
    const auto& systems = m_data.SolarSystems();
    // at() throws if a tag holds an index beyond the catalogue.
    m_c.lblDisplaySelect->setCaption(InfoText(systems.at(size_t(selectedSystem()))));
    m_c.lblDisplayOver->setCaption(InfoText(systems.at(size_t(hoveredSystem()))));
}

MapDisplay MapPanel::display() const
{
    MapDisplay display;
    // Button 0 or 1 if checked, otherwise 2, even if none of the three is checked.
    display.starDisplay = m_c.optStarDisplay[0]->isChecked() ? 0 : m_c.optStarDisplay[1]->isChecked() ? 1 : 2;
    for (size_t i = 0; i < 3; ++i)
        display.jumpTypeShown[i] = m_c.chkJumpTypeDisplay[i]->isChecked();
    display.highContrast = m_highContrast;
    display.density = m_density;
    return display;
}

void MapPanel::RedrawMap(bool skipJumps)
{
    // The projection now: the hover, the markers and the selection read it at
    // once. The raster waits until the picture is shown or read, so queued
    // redraws cost one raster; the last one's picture is the one drawn.
    PictureBox& pic = *m_c.picMap;
    // Positions and projection are updated now. The pending drawing copies display() and overlays,
    // so an option changed later does not alter it. m_positions is read only when the raster is
    // drawn.
    ProjectMap(pic, m_mapXs, m_mapYs, m_view, m_positions);
    m_projection = Projection(m_view, float(TwipsWidth(&pic)), float(TwipsHeight(&pic)));
    m_projected = true;
    pic.setPendingDrawing([this, &pic, display = display(), skipJumps, over = overlays] {
        DrawMap(pic, m_data.SolarSystems(), m_positions, m_data.Jumps,
                display.highContrast ? HighContrastJumpColors : JumpColors, display, skipJumps, over, &m_raster);
    });
    // The selection ring follows the new projection at once; the hover ring is only moved in
    // RedrawAfterViewChange.
    ring(m_c.shpSelect, selectedSystem());
}

void MapPanel::RedrawAfterViewChange()
{
    RedrawMap(false);
    if (!m_c.shpOver->isHidden())
        ring(m_c.shpOver, hoveredSystem());
}

void MapPanel::HoverStep(float x, float y)
{
    // Stays 0 when the search throws, so a failed search rings system 0.
    int32_t best = 0;
    skipOnError([&] {
        // The picture's width is the radius, so any system on the visible picture can be hovered.
        const double within = TwipsWidth(m_c.picMap);
        best = m_projected ? m_hoverIndex.Nearest(m_positions, m_projection, x, y, within)
                           : nav::NearestSystem(m_positions, x, y, within);
    });
    skipOnError([&] { ring(m_c.shpOver, best); });
    skipOnError([&] { m_c.shpOver->setVisible(true); });
    skipOnError([&] { m_c.shpOver->Tag = IndexToTag(best); });
    skipOnError([&] { UpdateInfoPanels(); });
}

void MapPanel::picMap_MouseDown(int, int, float x, float y)
{
    m_anchorX = x;
    m_anchorY = roundY(y);
    m_menuArmed = true;
}

void MapPanel::picMap_MouseMove(int button, int, float x, float y)
{
    HoverStep(x, y);
    ViewState& view = m_view;
    if (button == 3) {
        // Zoom gesture: left and right held, only the vertical direction counts.
        skipOnError([&] { view.zoom = nav::ZoomGestureStep(view.zoom, double(y) - m_anchorY); });
        skipOnError([&] { m_anchorY = roundY(y); });
        // Any zoom or pan disarms the menu, so releasing the right button after a gesture opens no
        // menu.
        m_menuArmed = false;
        // Drags redraw without jumps; the release handler redraws with them.
        skipOnError([&] { RedrawMap(true); });
    } else if (button == 1) {
        // Pan: the map follows the pointer; the fraction lost in rounding is not kept.
        skipOnError([&] { view.offsetX = nav::PanOffset(view.offsetX, double(float(x - m_anchorX)), view.zoom); });
        skipOnError([&] { view.offsetY = nav::PanOffset(view.offsetY, double(y) - m_anchorY, view.zoom); });
        skipOnError([&] {
            m_anchorX = x;
            // The anchor moves each step, so the next step pans only by the pointer's new
            // movement.
            m_anchorY = roundY(y);
        });
        skipOnError([&] { RedrawMap(true); });
    }
}

void MapPanel::picMap_MouseUp(int button, int, float, float)
{
    // The menu opens on a button-2 release only when no drag happened since the press.
    if (button == 2 && m_menuArmed)
        ShowSystemMenu(hoveredSystem());
    // Every release redraws in full, bringing back the jumps skipped during a drag.
    RedrawMap(false);
}

void MapPanel::picMap_DblClick() { SelectSystem(hoveredSystem()); }

void MapPanel::picMap_KeyDown(int keyCode, int)
{
    nav::KeyStep(keyCode, m_view);
    RedrawMap(false);
}

void MapPanel::panel_MouseDown(AutoSizeLabel*, int, float x, float y)
{
    m_anchorX = x;
    m_anchorY = roundY(y);
}

void MapPanel::panel_MouseMove(AutoSizeLabel* panel, int button, float x, float y)
{
    if (button != 1)
        return;
    // The anchor is not updated: x and y are relative to the panel, which moves with the pointer,
    // so the press point stays under the pointer.
    panel->Move(panel->Left() + (x - m_anchorX), panel->Top() + (double(y) - m_anchorY));
}

void MapPanel::SelectSystem(int32_t index)
{
    const auto& systems = m_data.SolarSystems();
    // Both lookups happen before anything changes, so an invalid index throws and leaves the
    // selection as it was.
    const SolarSystem& previous = systems.at(size_t(selectedSystem()));
    const SolarSystem& next = systems.at(size_t(index));
    m_c.shpSelect->Tag = IndexToTag(index);
    ring(m_c.shpSelect, index);
    UpdateInfoPanels();
    try {
        // Jumps are reloaded only when the constellation changes, and only in the region or
        // constellation modes. In region mode this also reloads for a new constellation in the
        // same region.
        if (previous.constellationID != next.constellationID) {
            if (m_c.optJumpDisplay[1]->isChecked()) {
                const int32_t region = next.regionID;
                // No redraw is asked for; requestJumps still forces one when a load is already
                // running.
                requestJumps([this, region] { m_data.LoadRegionJumps(region); }, false);
            } else if (m_c.optJumpDisplay[2]->isChecked()) {
                const int32_t constellation = next.constellationID;
                requestJumps([this, constellation] { m_data.LoadConstellationJumps(constellation); }, false);
            }
        }
    } catch (...) {
        // The selection has moved even though its jumps failed to load.
        emit systemSelected(index);
        throw;
    }
    emit systemSelected(index);
}

void MapPanel::ShowSystemMenu(int32_t index)
{
    // The system goes into m_menuTag, which the menu actions read, so they act on this system even
    // if the hover moves.
    const SolarSystem& s = m_data.SolarSystems().at(size_t(index));
    m_menuTag = IndexToTag(index);
    m_c.popMnuSystemSelect->setText(menuText(QStringLiteral("Select "), s.name));
    m_c.popMnuSystemAddWp->setText(menuText(QStringLiteral("Waypoint at "), s.name));
    popupMenu(m_c.popMnuSystem);
}

QString MapPanel::accessibleDescription() const
{
    const auto& systems = m_data.SolarSystems();
    const auto text = [&](int32_t index) {
        if (index < 0 || size_t(index) >= systems.size())
            return QString();
        // Out-of-range indices give empty text instead of throwing, and CR LF becomes LF.
        return InfoText(systems[size_t(index)]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    return QStringLiteral("Selected: ") + text(selectedSystem()) + QStringLiteral("\nHovered: ") +
           text(hoveredSystem());
}

void MapPanel::optJumpDisplay_Click(int index)
{
    requestJumps(
        [this, index] {
            // The selection is read when the load runs, so a waiting request
            // follows the selection made meanwhile.
            const SolarSystem& s = m_data.SolarSystems().at(size_t(selectedSystem()));
            if (index == 0)
                m_data.LoadAllJumps();
            else if (index == 1)
                m_data.LoadRegionJumps(s.regionID);
            else
                m_data.LoadConstellationJumps(s.constellationID);
        },
        true);
}

void MapPanel::requestJumps(std::function<void()> load, bool redraw)
{
    // When the runner is busy the load waits behind another, and it then ends with a redraw even
    // if redraw is false.
    const bool redrawAfter = redraw || m_loads.busy();
    m_loads.request(LoadRunner::Jumps, [this, load = std::move(load), redrawAfter] {
        // A redraw still waiting draws the jumps it was asked with, not a half-loaded list.
        m_c.picMap->flushDrawing();
        load();
        if (redrawAfter)
            RedrawMap(false);
    });
}
