// The View frame's handlers and the map's wheel.
#include "interact/viewpanel.h"

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/handler.h"
#include "toolkit/mouseadapter.h"
#include "view/fitview.h"
#include "view/savepicture.h"

#include <QDir>
#include <QFileDialog>

#include <cmath>
#include <utility>
#include <vector>

// The save dialog first offers starmap.png in the working directory; each accepted file name
// replaces that suggestion for the next save.
ViewPanel::ViewPanel(MapData& data, MapPanel& map, ViewControls controls, QObject* parent)
    : QObject(parent),
      m_data(data),
      m_map(map),
      m_c(controls),
      m_lastFile(QDir::current().filePath(QStringLiteral("starmap.png")))
{
    // The boxes are cleared before connectHandlers runs, so this never fires the toggled handlers.
    // Construction therefore neither changes the map panel's settings nor redraws.
    m_c.chkFollowSelection->setChecked(false);
    m_c.chkNames->setChecked(false);
    if (m_c.chkHighContrast)
        m_c.chkHighContrast->setChecked(false);
    if (m_c.chkDensity)
        m_c.chkDensity->setChecked(false);
    // This is the default chooser, used unless tests replace it. An empty string means the user
    // cancelled, whether the dialog was rejected or it returned no file.
    chooseFile = [this] {
        QFileDialog dialog(m_c.cmdSavePicture->window(), QStringLiteral("Save picture"), m_lastFile,
                           QStringLiteral("PNG images (*.png)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("png"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    connectHandlers();
}

void ViewPanel::connectHandlers()
{
    // Every button handler goes through app::RunHandler, which reports any error the action
    // raises.
    connect(m_c.cmdFitMap, &QPushButton::clicked, this, [this] { app::RunHandler([this] { FitMap(); }); });
    connect(m_c.cmdCentreSelection, &QPushButton::clicked, this,
            [this] { app::RunHandler([this] { CentreOn(m_map.selectedSystem()); }); });
    connect(m_c.cmdSavePicture, &QPushButton::clicked, this, [this] { app::RunHandler([this] { SavePictureAs(); }); });
    // Names reacts to clicked rather than toggled, so only a user click redraws; a setChecked call
    // from code does not.
    connect(m_c.chkNames, &QCheckBox::clicked, this, [this] { app::RunHandler([this] { m_map.RedrawMap(false); }); });
    if (m_c.chkHighContrast)
        connect(m_c.chkHighContrast, &QCheckBox::toggled, this, [this](bool on) {
            app::RunHandler([this, on] {
                m_map.setHighContrast(on);
                m_map.RedrawMap(false);
            });
        });
    if (m_c.chkDensity)
        connect(m_c.chkDensity, &QCheckBox::toggled, this, [this](bool on) {
            app::RunHandler([this, on] {
                m_map.setDensity(on);
                m_map.RedrawMap(false);
            });
        });
    // Runs inside the handler that made the selection, which reports its errors.
    connect(&m_map, &MapPanel::systemSelected, this, [this](int32_t index) {
        // Centring happens on every selection while the box is ticked; unticking it stops the
        // centring without moving the view.
        if (m_c.chkFollowSelection->isChecked())
            CentreOn(index);
    });

    // The wheel handler replaces whatever the map's input adapter had before; the axis argument is
    // ignored.
    m_map.mapInput().Wheel = [this](int delta, int, float x, float y) { picMap_Wheel(delta, x, y); };

    // Names go over the stars of full redraws only: a drag shows the stars
    // alone, and the release brings the names back with the jumps.
    auto before = std::move(m_map.overlays.overStars);
    // Any overlay installed earlier is kept and runs first, so names are painted over whatever it
    // drew.
    m_map.overlays.overStars = [this, before = std::move(before)](PictureBox& pic, const ScreenPositions& at,
                                                                  bool skipJumps) {
        if (before)
            before(pic, at, skipJumps);
        if (skipJumps || !m_c.chkNames->isChecked())
            return;
        // The panels on the map where they are now, in the image's device pixels.
        const double dpr = pic.devicePixelsPerTwip() * 15;
        QRect panels[2];
        size_t shown = 0;
        for (const QWidget* panel : {static_cast<const QWidget*>(m_map.controls().lblDisplayOver),
                                     static_cast<const QWidget*>(m_map.controls().lblDisplaySelect)}) {
            // Panels that are missing or hidden are skipped, so the array holds between zero and
            // two rectangles.
            if (!panel || !panel->isVisibleTo(&pic))
                continue;
            const QRect g = panel->geometry();
            const int left = int(std::floor(g.left() * dpr)), top = int(std::floor(g.top() * dpr));
            panels[shown++] = QRect(QPoint(left, top), QPoint(int(std::ceil((g.right() + 1) * dpr)) - 1,
                                                              int(std::ceil((g.bottom() + 1) * dpr)) - 1));
        }
        NamePriorities priorities;
        priorities.selected = m_map.selectedSystem();
        priorities.hovered = m_map.hoveredSystem();
        priorities.keepClear = std::span<const QRect>(panels, shown);
        // The route only influences names while routeOnMap is set.
        if (routeOnMap) {
            const RouteOnMap route = routeOnMap();
            priorities.route = route.systems;
            priorities.waypoints = route.waypoints;
        }
        DrawNames(pic, m_names, m_data.SolarSystems(), at, m_map.display().starDisplay, priorities,
                  m_map.display().highContrast);
    };
}

float ViewPanel::pictureWidth() const { return float(TwipsWidth(m_map.controls().picMap)); }

float ViewPanel::pictureHeight() const { return float(TwipsHeight(m_map.controls().picMap)); }

void ViewPanel::FitMap()
{
    const auto& systems = m_data.SolarSystems();
    // FitView walks the catalogue in int32_t steps of one whole SolarSystem record. This reads
    // mapX and mapY in place, without copying them.
    static_assert(sizeof(SolarSystem) % sizeof(int32_t) == 0);
    // With an empty catalogue the view is left unchanged, but the map is still redrawn.
    if (!systems.empty())
        FitView(m_map.view(), &systems[0].mapX, &systems[0].mapY, systems.size(), sizeof(SolarSystem) / sizeof(int32_t),
                pictureWidth(), pictureHeight());
    m_map.RedrawAfterViewChange();
}

void ViewPanel::FitSystems(std::span<const int32_t> indices)
{
    const auto& systems = m_data.SolarSystems();
    std::vector<int32_t> xs, ys;
    xs.reserve(indices.size());
    ys.reserve(indices.size());
    for (const int32_t i : indices) {
        // at() throws when an index falls outside the catalogue, so a bad index stops the fit
        // before the view changes.
        const SolarSystem& s = systems.at(size_t(i));
        xs.push_back(s.mapX);
        ys.push_back(s.mapY);
    }
    // An empty list leaves the view as it was, yet the map is still redrawn.
    if (!xs.empty())
        FitView(m_map.view(), xs.data(), ys.data(), xs.size(), pictureWidth(), pictureHeight());
    m_map.RedrawMap(false);
}

void ViewPanel::CentreOn(int32_t index)
{
    const SolarSystem& s = m_data.SolarSystems().at(size_t(index));
    CentreView(m_map.view(), s.mapX, s.mapY, pictureWidth(), pictureHeight());
    m_map.RedrawAfterViewChange();
}

void ViewPanel::SavePictureAs()
{
    const QString file = chooseFile();
    // A cancel leaves the suggested file and the picture untouched.
    if (file.isEmpty())
        return;
    m_lastFile = file;
    const MapControls& map = m_map.controls();
    // Both the hover ring and the selection ring are handed over, so they appear in the saved
    // image.
    const QString error = SavePicture(*map.picMap, file, {map.shpOver, map.shpSelect});
    if (!error.isEmpty())
        app::MsgBox(error, app::AppTitle);
}

void ViewPanel::picMap_Wheel(int angleDelta, float x, float y)
{
    // Partial notches carry over between events. Two deltas of 60 each return 0 and then 1.
    const int notches = m_wheel.Add(angleDelta);
    // The map is redrawn only when ZoomAtPointer actually changed the view. A rejected step leaves
    // both the view and the picture as they were.
    if (notches != 0 && nav::ZoomAtPointer(m_map.view(), notches, x, y, pictureWidth(), pictureHeight()))
        m_map.RedrawAfterViewChange();
}

void ViewPanel::ZoomAtCentre(int notches)
{
    const float w = pictureWidth(), h = pictureHeight();
    // The zoom is centred on the middle of the picture, in the same twips the projection uses.
    if (nav::ZoomAtPointer(m_map.view(), notches, double(w / 2), double(h / 2), w, h))
        m_map.RedrawAfterViewChange();
}
