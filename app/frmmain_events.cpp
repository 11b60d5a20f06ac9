// The main window's handlers: hover and panels, navigation, display options,
// selection and the system menu.
#include "app/frmmain.h"

#include "toolkit/convert.h"
#include "toolkit/handler.h"
#include "toolkit/mouseadapter.h"
#include "interact/navigation.h"
#include "toolkit/twips.h"

namespace {

// The map's pointer-move handler never reports an error: a failing step is
// abandoned and the handler goes on with the next one.
template <class F>
void skipOnError(F&& step)
{
    // Only exceptions derived from std::exception are swallowed; anything else thrown by a step
    // still leaves the handler.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// anchorY is stored through this conversion, so vertical moves are measured from a whole-number
// anchor while anchorX keeps its fraction.
int32_t roundY(float y) { return conv::ToInt32(y); }

// A name shown in a menu caption: '&' would otherwise mark a shortcut.
QString menuText(const QString& prefix, const std::string& name)
{
    // A name A&B becomes A&&B, which the menu shows as A&B.
    return prefix + QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void frmMain::connectHandlers()
{
    auto* map = new InputAdapter(picMap);
    map->MouseDown = [this](int b, int s, float x, float y) { picMap_MouseDown(b, s, x, y); };
    map->MouseMove = [this](int b, int s, float x, float y) { picMap_MouseMove(b, s, x, y); };
    map->MouseUp = [this](int b, int s, float x, float y) { picMap_MouseUp(b, s, x, y); };
    map->DblClick = [this] { picMap_DblClick(); };
    map->KeyDown = [this](int k, int s) { picMap_KeyDown(k, s); };
    // Both info panels share these drag handlers, each passing its own label; they also share
    // anchorX and anchorY with the map.
    for (AutoSizeLabel* panel : {lblDisplayOver, lblDisplaySelect}) {
        auto* in = new InputAdapter(panel);
        in->MouseDown = [this, panel](int b, int, float x, float y) { panel_MouseDown(panel, b, x, y); };
        in->MouseMove = [this, panel](int b, int, float x, float y) { panel_MouseMove(panel, b, x, y); };
    }

    // Star colouring and jump types only need a redraw; the jump display options also decide which
    // jumps are loaded, so they go through optJumpDisplay_Click.
    auto redraw = [this] { app::RunHandler([this] { RedrawMap(false); }); };
    for (int i = 0; i < 3; ++i) {
        connect(optStarDisplay[i], &QRadioButton::clicked, this, redraw);
        connect(chkJumpTypeDisplay[i], &QCheckBox::clicked, this, redraw);
        connect(optJumpDisplay[i], &QRadioButton::clicked, this,
                [this, i] { app::RunHandler([this, i] { optJumpDisplay_Click(i); }); });
    }
    search = new SearchPanel(m_data, m_loads, SearchControls{optSearchFilter, txtFilter, cmdSearch, lvSearch},
                             [this](int32_t i) { SelectSystem(i); }, [this](int32_t i) { ShowSystemMenu(i); }, this);
    // The Select item acts on popMnuSystemTag, set when the menu opened, not on whatever the hover
    // ring marks later.
    connect(popMnuSystemSelect, &QAction::triggered, this,
            [this] { app::RunHandler([this] { SelectSystem(TagToIndex(popMnuSystemTag)); }); });
}

// Finds the system nearest the pointer, moves the hover ring onto it, records its index in the
// ring's Tag and refreshes the info panels. If NearestSystem throws, best stays 0 and the ring
// goes to system 0.
void frmMain::HoverStep(float x, float y)
{
    const auto& systems = m_data.SolarSystems;
    int32_t best = 0;
    skipOnError([&] { best = nav::NearestSystem(systems, x, y, TwipsWidth(picMap)); });
    skipOnError([&] {
        const SolarSystem& s = systems.at(size_t(best));
        shpOver->Move(s.screenX - 30.0, s.screenY - 30.0);
    });
    skipOnError([&] { shpOver->setVisible(true); });
    skipOnError([&] { shpOver->Tag = IndexToTag(best); });
    skipOnError([&] { UpdateInfoPanels(); });
}

void frmMain::picMap_MouseDown(int, int, float x, float y)
{
    // A press arms the system menu and only a zoom gesture disarms it, so a right release that
    // ends a zoom opens no menu.
    anchorX = x;
    anchorY = roundY(y);
    menuArmed = true;
}

void frmMain::picMap_MouseMove(int button, int, float x, float y)
{
    HoverStep(x, y);
    // Moving from y 100 to 130 gives the gesture step 30; the anchor then moves to 130, so the
    // next step sees only its own change.
    if (button == 3) {
        // Zoom gesture: left and right held, only the vertical direction counts.
        skipOnError([&] { view.zoom = nav::ZoomGestureStep(view.zoom, double(y) - anchorY); });
        skipOnError([&] { anchorY = roundY(y); });
        menuArmed = false;
        skipOnError([&] { RedrawMap(true); });
    } else if (button == 1) {
        // Pan: the map follows the pointer; the fraction lost in rounding is not kept.
        skipOnError([&] { view.offsetX = nav::PanOffset(view.offsetX, double(float(x - anchorX)), view.zoom); });
        skipOnError([&] { view.offsetY = nav::PanOffset(view.offsetY, double(y) - anchorY, view.zoom); });
        skipOnError([&] {
            anchorX = x;
            anchorY = roundY(y);
        });
        skipOnError([&] { RedrawMap(true); });
    }
}

// Button 2 is the right button; the map is redrawn on every release.
void frmMain::picMap_MouseUp(int button, int, float, float)
{
    if (button == 2 && menuArmed)
        ShowSystemMenu(TagToIndex(shpOver->Tag));
    RedrawMap(false);
}

void frmMain::picMap_DblClick() { SelectSystem(TagToIndex(shpOver->Tag)); }

void frmMain::picMap_KeyDown(int keyCode, int)
{
    nav::KeyStep(keyCode, view);
    RedrawMap(false);
}

void frmMain::panel_MouseDown(AutoSizeLabel*, int, float x, float y)
{
    anchorX = x;
    anchorY = roundY(y);
}

// Only a left-button drag moves a panel, by the pointer's distance from the anchor set on the
// press; the anchor is not advanced here.
void frmMain::panel_MouseMove(AutoSizeLabel* panel, int button, float x, float y)
{
    if (button != 1)
        return;
    panel->Move(panel->Left() + (x - anchorX), panel->Top() + (double(y) - anchorY));
}

// The ring moves at once. Jumps are reloaded only when the selection leaves its constellation, and
// then only under the region or constellation display. Moving to another constellation of the same
// region still reloads that region.
void frmMain::SelectSystem(int32_t index)
{
    const SolarSystem& previous = m_data.SolarSystems.at(size_t(TagToIndex(shpSelect->Tag)));
    const SolarSystem& next = m_data.SolarSystems.at(size_t(index));
    shpSelect->Tag = IndexToTag(index);
    shpSelect->Move(next.screenX - 30.0, next.screenY - 30.0);
    UpdateInfoPanels();
    if (previous.constellationID == next.constellationID)
        return;
    if (optJumpDisplay[1]->isChecked()) {
        const int32_t region = next.regionID;
        requestJumps([this, region] { m_data.LoadRegionJumps(region); }, false);
    } else if (optJumpDisplay[2]->isChecked()) {
        const int32_t constellation = next.constellationID;
        requestJumps([this, constellation] { m_data.LoadConstellationJumps(constellation); }, false);
    }
}

// SolarSystems.at throws on an index outside the list, before the menu changes.
void frmMain::ShowSystemMenu(int32_t index)
{
    const SolarSystem& s = m_data.SolarSystems.at(size_t(index));
    popMnuSystemTag = IndexToTag(index);
    popMnuSystemSelect->setText(menuText(QStringLiteral("Select "), s.name));
    popMnuSystemAddWp->setText(menuText(QStringLiteral("Waypoint at "), s.name));
    popupMenu(popMnuSystem);
}

// Index 0 loads every jump, 1 the selected system's region and 2 its constellation; the map is
// always redrawn afterwards.
void frmMain::optJumpDisplay_Click(int index)
{
    requestJumps(
        [this, index] {
            // The selection is read when the load runs, so a waiting request
            // follows the selection made meanwhile.
            const SolarSystem& s = m_data.SolarSystems.at(size_t(TagToIndex(shpSelect->Tag)));
            if (index == 0)
                m_data.LoadAllJumps();
            else if (index == 1)
                m_data.LoadRegionJumps(s.regionID);
            else
                m_data.LoadConstellationJumps(s.constellationID);
        },
        true);
}

void frmMain::requestJumps(std::function<void()> load, bool redraw)
{
    // The redraw flag is decided now: either it was asked for, or the runner was busy at the time
    // of the request.
    const bool redrawAfter = redraw || m_loads.busy();
    m_loads.request(LoadQueue::Jumps, [this, load = std::move(load), redrawAfter] {
        load();
        if (redrawAfter)
            RedrawMap(false);
    });
}
