#include "search/searchpanel.h"

#include "toolkit/error.h"
#include "toolkit/handler.h"
#include "search/listtext.h"
#include "search/searchquery.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Results of more rows than this show the loading window.
constexpr int64_t ShowWindowAbove = 500;

} // namespace

SearchPanel::SearchPanel(MapData& data, LoadRunner& loads, SearchControls controls,
                         std::function<void(int32_t)> selectSystem, std::function<void(int32_t)> showSystemMenu,
                         QObject* parent)
    : QObject(parent), m_data(data), m_loads(loads), m_c(controls), m_selectSystem(std::move(selectSystem)),
      m_showSystemMenu(std::move(showSystemMenu))
{
    connect(m_c.cmdSearch, &QPushButton::clicked, this, [this] { app::RunHandler([this] { RequestSearch(); }); });
    m_c.txtFilter->installEventFilter(this);
    SearchListView* lv = m_c.lvSearch;
    connect(lv, &SearchListView::columnClick, this,
            [this](int c) { app::RunHandler([this, c] { lvSearch_ColumnClick(c); }); });
    connect(lv, &SearchListView::dblClick, this, [this] { app::RunHandler([this] { lvSearch_DblClick(); }); });
    connect(lv, &SearchListView::mouseUp, this,
            [this](Qt::MouseButton b) { app::RunHandler([this, b] { lvSearch_MouseUp(b); }); });
}

void SearchPanel::RequestSearch()
{
    m_loads.request(LoadRunner::Search, [this] { runFromQueue(); });
}

void SearchPanel::runFromQueue()
{
    // A search that waited in the queue shows its own error, so the loads
    // queued after it still run; the runner stops them if the program ends.
    app::RunHandler([this] { RunSearch(); });
}

void SearchPanel::RunSearch()
{
    int32_t kind = 0;
    for (int32_t i = 0; i < int32_t(m_c.optSearchFilter.size()); ++i) {
        if (m_c.optSearchFilter[size_t(i)] && m_c.optSearchFilter[size_t(i)]->isChecked()) {
            kind = i;
            break;
        }
    }
    if (!m_data.MapDatabase)
        throw RuntimeError("No map is open");
    // Opening reads the whole result, which takes most of a big search's
    // time: the hourglass shows from before the statement runs, and goes
    // again if the statement fails.
    LoadProgress& progress = m_data.progress();
    progress.setBusy(true);
    std::unique_ptr<Recordset> rs;
    try {
        rs = OpenSearch(*m_data.MapDatabase, m_c.txtFilter->text().toStdString(), kind);
    } catch (...) {
        progress.setBusy(false);
        throw;
    }
    m_c.lvSearch->listModel()->Clear();
    if (!rs->EOF_())
        fill(*rs);
    progress.setBusy(false);
    rs->Close();
}

void SearchPanel::fill(Recordset& rs)
{
    LoadProgress& progress = m_data.progress();
    SearchListView& lv = *m_c.lvSearch;
    SearchListModel& model = *lv.listModel();
    try {
        rs.MoveLast();
        const int64_t n = rs.RecordCount();
        if (n > INT32_MAX)
            throw OverflowError();
        progress.setProgressVisible(n > ShowWindowAbove);
        progress.SetupDisplay(QStringLiteral("Loading Search result..."), int32_t(n));
        lv.setVisible(false);
        rs.MoveFirst();

        const int cId = rs.fieldIndex("solarsystemID"), cName = rs.fieldIndex("solarsystems.name"),
                  cSecurity = rs.fieldIndex("security"), cConstellation = rs.fieldIndex("constellations.name"),
                  cRegion = rs.fieldIndex("regions.name");
        model.Reserve(size_t(n));
        const std::array<int, SearchListModel::ColumnCount> columns{cName, cSecurity, cConstellation, cRegion};
        LoadRhythm rhythm(progress);
        while (!rs.EOF_()) {
            rhythm.row(int32_t(rs.AbsolutePosition()));
            model.AddRowWith([&rs, cId, &columns](int cell, std::string& out) {
                if (cell == 0) {
                    // "k" and the identifier's decimal text, as the catalogue keys systems.
                    out += 'k';
                    AppendListText(rs.field(cId), out);
                } else {
                    AppendListText(rs.field(columns[size_t(cell - 1)]), out);
                }
            });
            rs.MoveNext();
        }
        model.Publish();
        lv.setVisible(true);
        progress.setProgressVisible(false);
    } catch (...) {
        // The rows read so far stay in the list; the caller shows the error.
        progress.setBusy(false);
        model.Publish();
        lv.setVisible(true);
        progress.setProgressVisible(false);
        throw;
    }
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_c.txtFilter) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Enter searches and types nothing.
                app::RunHandler([this] { RequestSearch(); });
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // A mouse click places the cursor after focus arrives, which would
            // undo a selection made now; select once the click is handled.
            QTimer::singleShot(0, this, [this, txt = QPointer<QLineEdit>(m_c.txtFilter)] {
                if (txt)
                    app::RunHandler([this] { txtFilter_GotFocus(); });
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void SearchPanel::txtFilter_GotFocus() { m_c.txtFilter->selectAll(); }

void SearchPanel::lvSearch_ColumnClick(int column)
{
    SearchListView& lv = *m_c.lvSearch;
    int key = lv.SortKey(), order = lv.SortOrder();
    if (column == key) {
        order = std::abs(order - 1);
    } else {
        key = column;
        order = 0;
    }
    lv.SortBy(key, order);
}

bool SearchPanel::selectedSystem(int32_t& index) const
{
    const SearchListView& lv = *m_c.lvSearch;
    const int row = lv.selectedRow();
    if (row < 0)
        return false;
    const std::string_view key = lv.listModel()->key(row);
    if (!m_data.SystemKeys.Contains(key))
        return false;
    index = m_data.LookupSystemIndex(key);
    return true;
}

void SearchPanel::lvSearch_DblClick()
{
    int32_t index;
    if (selectedSystem(index) && m_selectSystem)
        m_selectSystem(index);
}

void SearchPanel::lvSearch_MouseUp(Qt::MouseButton button)
{
    int32_t index;
    if (button == Qt::RightButton && selectedSystem(index) && m_showSystemMenu)
        m_showSystemMenu(index);
}
