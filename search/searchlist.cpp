/*
 * Implements the search result list: a table model that stores every row's key and four column
 * texts back to back in one byte buffer, with offsets per stored row, and a flat tree view over
 * it. Rows go through AddRowWith and commitRow, which refuse a key already present by probing an
 * open-addressing table of hash tags and row numbers. Rows stay held back until Publish puts their
 * stored numbers into m_order, the shown-row map. Sort and Publish reorder m_order through
 * sortOrder, which compares eight-byte prefix keys first and falls back to CompareListText. The
 * view forwards header clicks, double clicks and button releases as signals.
 */
#include "search/searchlist.h"

#include "toolkit/error.h"
#include "toolkit/text.h"
#include "toolkit/twips.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <functional>

namespace {

// A text's place in CompareListText's order, as far as eight bytes tell it:
// the first eight bytes of the folded text, zero padded, as one number (when
// two of these differ they order the texts), and for a text whose folded and
// raw forms both fit in eight bytes, the rest of the order too: the folded
// length, then the raw bytes and their length for the capitals-first
// tie-break. Security texts and short names then sort as integers alone, and
// the sort reads whole texts only for long texts with equal prefixes.
struct SortKey {
    uint64_t folded = 0;
    uint64_t raw = 0;
    uint8_t foldedLen = 0; // Unknown when the folded text runs past eight bytes
    uint8_t rawLen = 0;    // Unknown when the text runs past eight bytes
};
// Whole lengths never exceed 8, so 0xff cannot be taken for a real length.
constexpr uint8_t Unknown = 0xff;

// Packs the first byte into the highest position, so comparing two packed numbers orders them like
// their bytes. For example, "ab" packs as 0x6162000000000000.
uint64_t packBytes(const unsigned char (&buf)[8])
{
    uint64_t v = 0;
    for (unsigned char c : buf)
        v = (v << 8) | c;
    return v;
}

// Reads while n <= 8 so that a ninth folded byte shows the text does not fit. For example, "Jita"
// gives folded "jita", foldedLen 4, raw "Jita" and rawLen 4.
SortKey sortKey(std::string_view s)
{
    SortKey k;
    unsigned char buf[8] = {};
    size_t n = 0, i = 0;
    while (n <= 8 && i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (n < 8)
                buf[n] = static_cast<unsigned char>(text::LowerAscii(b));
            ++n;
            ++i;
            continue;
        }
        unsigned char enc[4];
        // A non-ASCII character is folded and re-encoded. Its UTF-8 bytes order the same way as
        // code points, which keeps the packed order in step with CompareListText.
        const int len = text::EncodeUtf8(text::FoldCase(text::DecodeNonAscii(s, i)), enc);
        for (int e = 0; e < len; ++e, ++n)
            if (n < 8)
                buf[n] = enc[e];
    }
    k.folded = packBytes(buf);
    // Any of these means either the folded text or the raw text is longer than eight bytes. The
    // full comparison then decides ties on the prefix.
    if (n > 8 || i < s.size() || s.size() > 8) {
        k.foldedLen = k.rawLen = Unknown;
        return k;
    }
    k.foldedLen = uint8_t(n);
    unsigned char raw[8] = {};
    std::copy(s.begin(), s.end(), raw);
    k.raw = packBytes(raw);
    k.rawLen = uint8_t(s.size());
    return k;
}

// Column widths in twips, in the order name, security, constellation, region.
constexpr std::array<int, SearchListModel::ColumnCount> ColumnTwips{1000, 660, 1000, 1000};

} // namespace

// Both bytes ASCII: lowering them is the whole fold, with no decoding.
int CompareListText(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        if (x < 0x80 && y < 0x80) {
            const char32_t lx = text::LowerAscii(x), ly = text::LowerAscii(y);
            if (lx != ly)
                return lx < ly ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        // NextFolded advances i and j past a whole character.
        const char32_t cx = text::NextFolded(a, i), cy = text::NextFolded(b, j);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    // The folded texts are equal; string compare orders the raw bytes as unsigned char, so "Amarr"
    // comes before "amarr" ('A' 0x41 < 'a' 0x61).
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

SearchListModel::SearchListModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchListModel::Clear()
{
    beginResetModel();
    m_text.clear();
    m_rows.clear();
    m_order.clear();
    // Leaves an empty table. commitRow grows it before its first probe, since (0 + 1) * 2 > 0.
    m_keySlots.clear();
    endResetModel();
}

void SearchListModel::Reserve(size_t rows)
{
    m_rows.reserve(rows);
    // Names run to a dozen letters or so; a guess that saves most regrowing.
    m_text.reserve(rows * 40);
    m_order.reserve(rows);
    // Keeps the table at most half full, so probing stays short and always reaches an empty slot.
    if (rows * 2 > m_keySlots.size())
        rehashKeys(rows * 2);
}

namespace {
uint64_t keyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }
} // namespace

// Linear probing over a power-of-two table. It returns true with the matching slot, or false with
// the first empty slot, where the key belongs.
bool SearchListModel::findKey(std::string_view key, uint64_t hash, size_t& slot) const
{
    const size_t mask = m_keySlots.size() - 1;
    const uint64_t tag = hash >> 32;
    slot = size_t(hash) & mask;
    // The high 32 bits of the hash screen out most slots before the key text is read.
    for (uint64_t s; (s = m_keySlots[slot]) != EmptySlot; slot = (slot + 1) & mask)
        if ((s >> 32) == tag && cell(uint32_t(s), 0) == key)
            return true;
    return false;
}

void SearchListModel::rehashKeys(size_t atLeast)
{
    // The smallest power of two ≥ atLeast, and at least 1024. For example, Reserve(600) asks for
    // 1200 and gets 2048. Keys are already unique, so each findKey here only locates an empty
    // slot.
    size_t size = 1024;
    while (size < atLeast)
        size *= 2;
    m_keySlots.assign(size, EmptySlot);
    for (uint32_t r = 0; r < uint32_t(m_rows.size()); ++r) {
        const std::string_view k = cell(r, 0);
        const uint64_t h = keyHash(k);
        size_t slot;
        findKey(k, h, slot);
        m_keySlots[slot] = (h >> 32 << 32) | r;
    }
}

void SearchListModel::AddRow(std::string_view key, const std::array<std::string_view, ColumnCount>& texts)
{
    AddRowWith([&](int c, std::string& out) { out += c == 0 ? key : texts[size_t(c - 1)]; });
}

void SearchListModel::commitRow(Row& row, size_t begin)
{
    row.start[ColumnCount + 1] = uint32_t(m_text.size());
    // Offsets are uint32_t. The row limit keeps a row number from ever equalling NoRow, so a used
    // slot never reads as EmptySlot.
    if (m_text.size() >= UINT32_MAX || m_rows.size() >= NoRow - 1) {
        m_text.resize(begin);
        throw RuntimeError("Out of memory: the search list is full");
    }
    // Example: with 1024 slots and 512 rows, the 513th gives 1026 > 1024, so the table is rehashed
    // to 4096.
    if ((m_rows.size() + 1) * 2 > m_keySlots.size())
        rehashKeys((m_rows.size() + 1) * 4);
    const std::string_view key = std::string_view(m_text).substr(row.start[0], row.start[1] - row.start[0]);
    const uint64_t h = keyHash(key);
    size_t slot;
    if (findKey(key, h, slot)) {
        // The key is copied first because it views bytes that the resize then drops.
        const std::string shown(key);
        m_text.resize(begin);
        throw RuntimeError("Key is not unique in the search list: " + shown);
    }
    m_keySlots[slot] = (h >> 32 << 32) | uint32_t(m_rows.size());
    m_rows.push_back(row);
}

void SearchListModel::Publish()
{
    if (m_order.size() == m_rows.size())
        return;
    // Unsorted: new rows are appended as one insertion. Sorted: every shown row is sorted again,
    // so the new rows merge into place under a model reset.
    if (!m_sorted) {
        beginInsertRows({}, int(m_order.size()), int(m_rows.size()) - 1);
        for (uint32_t r = uint32_t(m_order.size()); r < uint32_t(m_rows.size()); ++r)
            m_order.push_back(r);
        endInsertRows();
        return;
    }
    // Rows added in query order, then sorted: equal texts stay in query order.
    beginResetModel();
    for (uint32_t r = uint32_t(m_order.size()); r < uint32_t(m_rows.size()); ++r)
        m_order.push_back(r);
    sortOrder(m_order);
    endResetModel();
}

void SearchListModel::sortOrder(std::vector<uint32_t>& order) const
{
    struct Item {
        uint64_t folded;
        uint64_t raw;
        uint32_t row;
        uint8_t foldedLen;
        uint8_t rawLen;
    };
    // Cell 0 is the key, so column k is cell k + 1.
    const int c = m_sortColumn + 1;
    // Keys made in stored order, which walks the text buffer front to back.
    std::vector<SortKey> keys(m_rows.size());
    for (uint32_t r = 0; r < uint32_t(m_rows.size()); ++r)
        keys[r] = sortKey(cell(r, c));
    std::vector<Item> items(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const SortKey& k = keys[order[i]];
        items[i] = {k.folded, k.raw, order[i], k.foldedLen, k.rawLen};
    }
    // Frees the per-row keys before the sort; items now carry what the comparison needs.
    keys = {};
    auto less = [this, c](const Item& x, const Item& y) {
        if (x.folded != y.folded)
            return x.folded < y.folded;
        if (x.rawLen != Unknown && y.rawLen != Unknown) {
            // Both texts whole in their keys: equal padded prefixes, so the
            // shorter folded text first, then the bytes.
            if (x.foldedLen != y.foldedLen)
                return x.foldedLen < y.foldedLen;
            if (x.raw != y.raw)
                return x.raw < y.raw;
            return x.rawLen < y.rawLen;
        }
        return CompareListText(cell(x.row, c), cell(y.row, c)) < 0;
    };
    // Reversing the arguments keeps the sort stable, so equal texts keep their order in descending
    // sorts too.
    if (m_sortDescending)
        std::stable_sort(items.begin(), items.end(), [&less](const Item& x, const Item& y) { return less(y, x); });
    else
        std::stable_sort(items.begin(), items.end(), less);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = items[i].row;
}

void SearchListModel::Sort(int column, bool descending)
{
    // An invalid column throws before any sort state changes.
    if (column < 0 || column >= ColumnCount)
        throw RuntimeError("Invalid sort column " + std::to_string(column));
    m_sorted = true;
    m_sortColumn = column;
    m_sortDescending = descending;
    // The state is kept even with nothing shown, so the next Publish sorts.
    if (m_order.empty())
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the current row follow their rows to the new places.
    const QModelIndexList before = persistentIndexList();
    std::vector<uint32_t> stored;
    stored.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        stored.push_back(m_order[size_t(i.row())]);
    sortOrder(m_order);
    if (!before.isEmpty()) {
        // The inverse of the new order: stored row to shown row. Entries for held-back rows are
        // left unset and are never read.
        std::vector<uint32_t> shownAt(m_rows.size());
        for (size_t i = 0; i < m_order.size(); ++i)
            shownAt[m_order[i]] = uint32_t(i);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype k = 0; k < before.size(); ++k)
            after.push_back(index(int(shownAt[stored[size_t(k)]]), before[k].column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int SearchListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int SearchListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SearchListModel::data(const QModelIndex& index, int role) const
{
    // Rows past m_order, which are held back or out of range, show nothing.
    if (!index.isValid() || index.row() >= int(m_order.size()) || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole) {
        const std::string_view t = text(index.row(), index.column());
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant SearchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const std::array<QString, ColumnCount> headers{QStringLiteral("SolarSytems"), QStringLiteral("Security"),
                                                          QStringLiteral("Constellations"),
                                                          QStringLiteral("Regions")};
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return headers[size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags SearchListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

SearchListView::SearchListView(QWidget* parent) : QTreeView(parent), m_model(new SearchListModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    // Header clicks reach the panel through columnClick, and the model sorts itself; view sorting
    // and the indicator stay off.
    setSortingEnabled(false);

    QHeaderView* h = header();
    h->setStretchLastSection(false);
    h->setSectionsMovable(false);
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < SearchListModel::ColumnCount; ++c)
        h->resizeSection(c, twips::ToPixel(ColumnTwips[size_t(c)]));
    connect(h, &QHeaderView::sectionClicked, this, &SearchListView::columnClick);
}

int SearchListView::selectedRow() const
{
    const QItemSelectionModel* sm = selectionModel();
    if (!sm)
        return -1;
    const QModelIndex current = sm->currentIndex();
    // The current row is preferred when it is selected; otherwise the first selected row is used.
    if (current.isValid() && sm->isRowSelected(current.row(), {}))
        return current.row();
    const QModelIndexList rows = sm->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SearchListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The base handler runs first, so the selection has already moved to the clicked row when
    // dblClick reaches its handlers.
    QTreeView::mouseDoubleClickEvent(e);
    emit dblClick();
}

void SearchListView::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeView::mouseReleaseEvent(e);
    emit mouseUp(e->button());
}
