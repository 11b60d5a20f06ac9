/*
 * Connects the find box, the Ctrl+F shortcut, the Find button and the "Mark search results" check
 * box to the map. Typed text goes through FindText into the index and comes back to the box as
 * rows and a count. A chosen row goes through Choose to the map's selection and the view. The find
 * result and the search marks are kept in m_result and m_searchMarks, which two overlay callbacks
 * read each time the map draws, so each change to them is followed by a RedrawMap. The index is
 * built at the first OpenFind, and every handler runs through app::RunHandler.
 */
#include "interact/findpanel.h"

#include "toolkit/displayname.h"
#include "toolkit/handler.h"
#include "view/marks.h"

#include <QKeySequence>
#include <QShortcut>
#include <QStringList>

// The candidate's system index picks the system whose names are shown; for a constellation or
// region that system stands for the group, the same one Choose starts from. at() throws if the
// index is outside the catalogue.
QString FindRowText(const FindCandidate& candidate, const std::vector<SolarSystem>& systems)
{
    const SolarSystem& s = systems.at(size_t(candidate.system));
    switch (candidate.kind) {
    case FindKind::System:
        return QStringLiteral("%1 (System, %2)").arg(text::DisplayName(s.name), text::DisplayName(s.regionName));
    case FindKind::Constellation:
        return QStringLiteral("%1 (Constellation, %2)")
            .arg(text::DisplayName(s.constellationName), text::DisplayName(s.regionName));
    case FindKind::Region:
        break;
    }
    // Region, and any kind value the switch does not list, reaches this row.
    return QStringLiteral("%1 (Region)").arg(text::DisplayName(s.regionName));
}

// emptyText is checked first, so an empty text shows no count whatever the index returned. The
// count is result.systems.size(), the systems marked, not the rows: one region candidate covering
// 40 systems reads "40 systems".
QString FindCountText(const FindResult& result, bool emptyText)
{
    if (emptyText)
        return {};
    if (result.candidates.empty())
        return QStringLiteral("No match");
    return QStringLiteral("%1 systems").arg(result.systems.size());
}

FindPanel::FindPanel(MapData& data, MapPanel& map, ViewPanel& view, QWidget* window, QPushButton* cmdFind,
                     QCheckBox* chkMarkSearch, const SearchListModel& searchList, QObject* parent)
    : QObject(parent),
      m_data(data),
      m_map(map),
      m_view(view),
      m_chkMarkSearch(chkMarkSearch),
      m_searchList(searchList),
      m_box(new FindBox(map.controls().picMap))
{
    // Cleared here so the box agrees with m_searchMarks, which starts empty.
    m_chkMarkSearch->setChecked(false);
    // WindowShortcut makes Ctrl+F fire wherever the focus is inside `window`, not only in the map.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { app::RunHandler([this] { OpenFind(); }); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { app::RunHandler([this] { OpenFind(); }); });
    connect(m_box, &FindBox::textEdited, this,
            [this](const QString& text) { app::RunHandler([this, text] { FindText(text); }); });
    connect(m_box, &FindBox::chosen, this, [this](int row) { app::RunHandler([this, row] { Choose(row); }); });
    // Closing drops the result, and the map is redrawn only if it had marks to erase.
    connect(m_box, &FindBox::closed, this, [this] {
        app::RunHandler([this] {
            const bool marked = !m_result.systems.empty();
            m_result = {};
            if (marked)
                m_map.RedrawMap(false);
        });
    });

    // Ticking rebuilds the marks from the current rows; clearing empties them. Both redraw.
    connect(m_chkMarkSearch, &QCheckBox::toggled, this, [this] {
        app::RunHandler([this] {
            updateSearchMarks();
            m_map.RedrawMap(false);
        });
    });
    // A new search clears the list and then adds its rows; sorting keeps the set.
    const auto follow = [this] {
        // While unticked, model changes are ignored, since ticking rebuilds from the current rows
        // anyway.
        if (!m_chkMarkSearch->isChecked())
            return;
        app::RunHandler([this] {
            updateSearchMarks();
            m_map.RedrawMap(false);
        });
    };
    // Row removals and moves are not connected, so a change made only by them leaves the marks as
    // they were.
    connect(&m_searchList, &QAbstractItemModel::modelReset, this, follow);
    connect(&m_searchList, &QAbstractItemModel::rowsInserted, this, follow);

    // The rings read the lists at drawing time, so they follow every redraw.
    m_map.overlays.marks.push_back([this](PictureBox& pic, const ScreenPositions& at) {
        DrawMarks(pic, m_searchMarks, at);
    });
    m_map.overlays.marks.push_back([this](PictureBox& pic, const ScreenPositions& at) {
        if (m_box->isOpen())
            DrawMarks(pic, m_result.systems, at);
    });
}

void FindPanel::OpenFind()
{
    // Built once per map; ForgetIndex clears the flag, so the catalogue is read again at the next
    // opening, not at each one.
    if (!m_indexBuilt) {
        m_index.Build(m_data.SolarSystems());
        m_indexBuilt = true;
    }
    // On an already open box this only moves the focus, so the text and candidates are kept.
    m_box->Open();
}

void FindPanel::FindText(const QString& text)
{
    // Taken before Find overwrites m_result. The map is redrawn when new marks appear or old ones
    // must be erased, and left alone when neither result marks anything.
    const bool hadMarks = !m_result.systems.empty();
    // The index is searched as UTF-8; the QByteArray keeps the bytes alive while the string_view
    // points into them.
    const QByteArray utf8 = text.toUtf8();
    m_index.Find(std::string_view(utf8.constData(), size_t(utf8.size())), m_result);
    QStringList rows;
    rows.reserve(qsizetype(m_result.candidates.size()));
    for (const FindCandidate& c : m_result.candidates)
        rows.push_back(FindRowText(c, m_data.SolarSystems()));
    // Rows line up with m_result.candidates by position, which lets Choose turn a row number back
    // into a candidate.
    m_box->setCandidates(rows, FindCountText(m_result, text.isEmpty()));
    if (hadMarks || !m_result.systems.empty())
        m_map.RedrawMap(false);
}

void FindPanel::Choose(int row)
{
    // A row outside the current candidates, such as -1 for no current row, is ignored.
    if (row < 0 || size_t(row) >= m_result.candidates.size())
        return;
    // Copied, not referenced, because Close sends closed() and the handler for that signal resets
    // m_result.
    const FindCandidate chosen = m_result.candidates[size_t(row)];
    m_box->Close();
    const auto& systems = m_data.SolarSystems();
    // The selection moves first, for every kind. That may request jump loads and emits
    // systemSelected before the view changes.
    m_map.SelectSystem(chosen.system);
    // A system is centred. For a constellation or region, every system sharing the candidate
    // system's ID is gathered by a full scan of the catalogue, and the view is fitted to all of
    // them.
    if (chosen.kind == FindKind::System) {
        m_view.CentreOn(chosen.system);
        return;
    }
    const SolarSystem& first = systems.at(size_t(chosen.system));
    std::vector<int32_t> members;
    for (size_t i = 0; i < systems.size(); ++i) {
        const bool member = chosen.kind == FindKind::Constellation ? systems[i].constellationID == first.constellationID
                                                                   : systems[i].regionID == first.regionID;
        if (member)
            members.push_back(int32_t(i));
    }
    m_view.FitSystems(members);
}

void FindPanel::updateSearchMarks()
{
    m_searchMarks.clear();
    if (!m_chkMarkSearch->isChecked())
        return;
    // The row count is only an upper bound: rows whose key is unknown add no mark.
    const int rows = m_searchList.rowCount();
    m_searchMarks.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        const std::string_view key = m_searchList.key(r);
        // A row whose key is not in the catalogue has no star to mark.
        if (m_data.SystemKeys.Contains(key))
            m_searchMarks.push_back(m_data.LookupSystemIndex(key));
    }
}
