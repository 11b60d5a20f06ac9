#pragma once
// The search result list: a report-style list of systems with four columns
// (name, security, constellation, region), each row under a key, built for
// hundreds of thousands of rows. The model keeps every text in one buffer and
// makes QStrings only for the rows on screen.
#include <QAbstractTableModel>
#include <QTreeView>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text order of the list's sort: letter case ignored (Unicode case folding,
// then code point order as toolkit/text.h decodes, where a byte of malformed
// UTF-8 counts as U+DC80..U+DCFF), and texts that differ only in case ordered by
// their bytes, so capitals come first. Numbers are compared as text.
// Negative, zero or positive as a is before, equal to or after b.
int CompareListText(std::string_view a, std::string_view b);

class SearchListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 4;

    explicit SearchListModel(QObject* parent = nullptr);

    // Removes every row; the sort state stays.
    void Clear();
    // Makes room for this many rows.
    void Reserve(size_t rows);

    // Adds a row under `key` with the texts of the four columns. Rows are held
    // back until Publish(), so a fill costs one notification of the views.
    // A key already in the list (shown or held back) is refused with a
    // RuntimeError and nothing is added.
    void AddRow(std::string_view key, const std::array<std::string_view, ColumnCount>& texts);
    // The same, writing the texts in place: write(cell, out) appends cell's
    // text to out, cell 0 being the key and 1..4 the columns.
    template <class WriteCell>
    void AddRowWith(WriteCell&& write);
    // Shows the rows added since the last Publish(), in the sort order when
    // the list is sorted, else after the rows already shown.
    void Publish();
    // Rows added but not yet shown.
    int heldBackCount() const { return int(m_rows.size()) - int(m_order.size()); }

    // Sorting: until the first Sort() rows are shown in the order they were
    // added; from then on in this column's text order, also for later fills.
    // The sort is stable: equal texts keep the order they were shown in.
    void Sort(int column, bool descending);
    bool sorted() const { return m_sorted; }
    int sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }

    // The key and the texts of the row shown at `row`.
    std::string_view key(int row) const { return cell(m_order.at(size_t(row)), 0); }
    std::string_view text(int row, int column) const { return cell(m_order.at(size_t(row)), column + 1); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Cell 0 is the key, cells 1..4 the column texts; cell c of a stored row
    // spans m_text[start[c], start[c + 1]).
    struct Row {
        std::array<uint32_t, ColumnCount + 2> start;
    };
    std::string_view cell(uint32_t stored, int c) const
    {
        const Row& r = m_rows[stored];
        return std::string_view(m_text).substr(r.start[size_t(c)], r.start[size_t(c) + 1] - r.start[size_t(c)]);
    }
    // Keeps the row whose texts were just appended from `begin` on, or
    // removes them again and throws when its key is taken.
    void commitRow(Row& row, size_t begin);
    bool findKey(std::string_view key, uint64_t hash, size_t& slot) const;
    void rehashKeys(size_t atLeast);
    void sortOrder(std::vector<uint32_t>& order) const;

    std::string m_text;
    std::vector<Row> m_rows;      // in the order added
    std::vector<uint32_t> m_order; // shown row -> stored row
    // Open addressing over stored rows by key: a slot holds the key's hash in
    // its high half (so most probes need not read the key) and the stored row
    // in its low half; empty slots hold NoRow.
    static constexpr uint32_t NoRow = UINT32_MAX;
    static constexpr uint64_t EmptySlot = NoRow;
    std::vector<uint64_t> m_keySlots;

    bool m_sorted = false;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
};

template <class WriteCell>
void SearchListModel::AddRowWith(WriteCell&& write)
{
    const size_t begin = m_text.size();
    Row row;
    try {
        for (int c = 0; c <= ColumnCount; ++c) {
            row.start[size_t(c)] = uint32_t(m_text.size());
            write(c, m_text);
        }
    } catch (...) {
        m_text.resize(begin);
        throw;
    }
    commitRow(row, begin);
}

class SearchListView : public QTreeView {
    Q_OBJECT
public:
    explicit SearchListView(QWidget* parent = nullptr);

    SearchListModel* listModel() const { return m_model; }

    // The row of the selected item, or -1 when no row is selected.
    int selectedRow() const;

    // Sort state as the Search tab keeps it: column 0..3, order 0 ascending or
    // 1 descending; column 0 ascending until changed.
    int SortKey() const { return m_model->sortColumn(); }
    int SortOrder() const { return m_model->sortDescending() ? 1 : 0; }
    // Sorts now and keeps every later fill in this order.
    void SortBy(int key, int order) { m_model->Sort(key, order != 0); }

signals:
    // A header click on column 0..3.
    void columnClick(int column);
    // A double click anywhere in the list's rows area.
    void dblClick();
    // A mouse button released over the rows area.
    void mouseUp(Qt::MouseButton button);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    SearchListModel* m_model;
};
