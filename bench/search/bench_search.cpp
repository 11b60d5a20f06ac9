// A search from the Search tab's RunSearch to the filled list's first paint,
// against the least any search has to do: bare SQLite running the same query
// with its own LIKE ('%fragment%' on the name column) on a read-only
// connection to the same file and copying the five columns into std::strings.
// Both run alternately in the same loop; `ratio` is path / floor (medians).
// Also: re-sorting a 200,000-row list by a header click, up to its repaint.
#include "app/frmloading.h"
#include "data/mapdata.h"
#include "tools/mapmaker.h"
#include "search/searchpanel.h"

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The map's size: 200k systems, or BENCH_SYSTEMS (e.g. 1000000).
const int MapSystems = qEnvironmentVariableIsSet("BENCH_SYSTEMS") ? qEnvironmentVariableIntValue("BENCH_SYSTEMS")
                                                                   : 200000;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct FloorRow {
    std::string id, name, security, constellation, region;
};

class Floor {
public:
    explicit Floor(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
    }
    ~Floor() { sqlite3_close(m_db); }

    // Rows found; `rows` receives them.
    size_t run(const std::string& fragment, std::vector<FloorRow>& rows)
    {
        const std::string sql =
            "SELECT * FROM qry_SearchList WHERE \"solarsystems.name\" LIKE '%" + fragment + "%'";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        rows.clear();
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto text = [st](int c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                return t ? std::string(t, size_t(sqlite3_column_bytes(st, c))) : std::string();
            };
            rows.push_back({text(0), text(1), text(2), text(3), text(4)});
        }
        sqlite3_finalize(st);
        return rows.size();
    }

    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT name FROM solarsystems", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const auto* t = sqlite3_column_text(st, 0))
                out.emplace_back(reinterpret_cast<const char*>(t));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

// Counts the paints of a widget, to make sure a measured repaint drew the rows.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
PaintCounter g_paints;

// The generated map, the program's Search tab on it, and the floor's connection.
struct World {
    World()
    {
        path = dir.filePath(QStringLiteral("mapdata.mdb")).toStdString();
        const auto t0 = Clock::now();
        mapmaker::generateMap(path, {MapSystems, 1});
        std::fprintf(stderr, "generated %d systems in %.0f ms\n", MapSystems, msSince(t0));
        floor = std::make_unique<Floor>(path);
        chooseFragments();

        data.MapDatabase = Database::Open(path);
        auto* layout = new QVBoxLayout(&window);
        for (QRadioButton*& o : controls.optSearchFilter)
            layout->addWidget(o = new QRadioButton(&window));
        layout->addWidget(controls.txtFilter = new QLineEdit(&window));
        layout->addWidget(controls.cmdSearch = new QPushButton(QStringLiteral("Search"), &window));
        layout->addWidget(controls.lvSearch = new SearchListView(&window));
        controls.optSearchFilter[0]->setChecked(true);
        // The list at its size in the main window's Search tab.
        controls.lvSearch->setFixedSize(2355 / 15, 4905 / 15);
        panel = std::make_unique<SearchPanel>(data, loads, controls, [](int32_t) {}, [](int32_t) {});
        controls.lvSearch->viewport()->installEventFilter(&g_paints);
        window.show();
        QApplication::processEvents();
    }

    // Fragments of two or three letters whose counts of names come nearest
    // to 1,000 and 30,000; the empty fragment finds every named system.
    void chooseFragments()
    {
        std::unordered_map<std::string, int> counts;
        for (const std::string& name : floor->names()) {
            std::string lower = name;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::unordered_set<std::string> seen;
            for (size_t len : {size_t(2), size_t(3)})
                for (size_t i = 0; i + len <= lower.size(); ++i) {
                    const std::string g = lower.substr(i, len);
                    if (std::all_of(g.begin(), g.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                        seen.insert(g);
                }
            for (const std::string& g : seen)
                ++counts[g];
        }
        auto nearest = [&counts](int target) {
            std::string best;
            double bestDist = 1e300;
            for (const auto& [g, n] : counts) {
                const double d = std::abs(std::log(double(n) / target));
                if (d < bestDist || (d == bestDist && g < best)) {
                    bestDist = d;
                    best = g;
                }
            }
            return best;
        };
        fragments = {nearest(1000), nearest(30000), ""};
    }

    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<Floor> floor;
    std::vector<std::string> fragments;

    frmLoading loading;
    MapData data{loading, QSizeF{19200, 12000}};
    LoadRunner loads;
    QWidget window;
    SearchControls controls;
    std::unique_ptr<SearchPanel> panel;
};

World* g_world = nullptr;

// RunSearch to the list's first paint, in ms.
double searchOnce(World& w, const std::string& fragment)
{
    w.controls.txtFilter->setText(QString::fromStdString(fragment));
    const auto t0 = Clock::now();
    w.panel->RunSearch();
    w.controls.lvSearch->repaint();
    return msSince(t0);
}

double floorOnce(World& w, const std::string& fragment, size_t& rows)
{
    std::vector<FloorRow> found;
    const auto t0 = Clock::now();
    rows = w.floor->run(fragment, found);
    return msSince(t0);
}

// state.range(0): which fragment; range(1): 1 when the list is sorted by name first.
void BM_Search(benchmark::State& state)
{
    World& w = *g_world;
    const std::string& fragment = w.fragments[size_t(state.range(0))];
    const bool sorted = state.range(1) != 0;
    SearchListView& lv = *w.controls.lvSearch;
    // The sort state starts unsorted (query order); a sorted run sorts by name.
    if (sorted)
        lv.SortBy(0, 0);
    size_t rows = 0;
    floorOnce(w, fragment, rows);
    searchOnce(w, fragment);
    std::vector<double> paths, floors;
    g_paints.paints = 0;
    for (auto _ : state) {
        floors.push_back(floorOnce(w, fragment, rows));
        const double p = searchOnce(w, fragment);
        paths.push_back(p);
        state.SetIterationTime(p / 1000);
    }
    if (int64_t(rows) != lv.listModel()->rowCount())
        state.SkipWithError("the list and the floor found different rows");
    if (g_paints.paints < int(paths.size()))
        state.SkipWithError("the list was not painted after every search");
    const double path = median(paths), fl = median(floors);
    state.counters["rows"] = double(rows);
    state.counters["path_ms"] = path;
    state.counters["floor_ms"] = fl;
    state.counters["ratio"] = path / fl;
    state.SetLabel("fragment '" + fragment + "'" + (sorted ? ", sorted by name" : ""));
}

// A header click on column range(0) of the 200,000-row list, to the repaint.
void BM_Resort(benchmark::State& state)
{
    World& w = *g_world;
    SearchListView& lv = *w.controls.lvSearch;
    const int column = int(state.range(0));
    searchOnce(w, "");
    QHeaderView* h = lv.header();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        lv.repaint();
        const double ms = msSince(t0);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["rows"] = double(lv.listModel()->rowCount());
    state.counters["resort_ms"] = median(times);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform notes every window it shows; keep the table readable.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type != QtDebugMsg && type != QtInfoMsg && !msg.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    World world;
    g_world = &world;

    const char* names[] = {"about 1k rows", "about 30k rows", "every row"};
    const int iterations[] = {30, 15, 7};
    // The unsorted runs first: once sorted, a list stays sorted.
    for (int sorted : {0, 1})
        for (int f = 0; f < 3; ++f)
            benchmark::RegisterBenchmark(("BM_Search/" + std::string(names[f]) + (sorted ? "/sorted" : "")).c_str(),
                                         BM_Search)
                ->Args({f, sorted})
                ->Iterations(iterations[f])
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    for (int column = 0; column < 4; ++column)
        benchmark::RegisterBenchmark("BM_Resort", BM_Resort)
            ->Arg(column)
            ->Iterations(8)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_world = nullptr;
    return 0;
}
