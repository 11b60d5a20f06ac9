#pragma once
// The map database: an SQLite file opened read-only, and result sets that
// move like the program expects (MoveLast, MoveFirst, MoveNext, EOF,
// RecordCount, AbsolutePosition, fields by name).
#include "data/value.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Recordset;

class Database {
public:
    // Opens an existing database file read-only and never writes beside it; a
    // missing or unreadable file, or a path that is no regular file (a FIFO,
    // a device, a folder), is an error at once. While a writer holds the file
    // locked, a read retries for up to lockedWait before it fails.
    static std::unique_ptr<Database> Open(const std::string& path,
                                          std::chrono::milliseconds lockedWait = std::chrono::seconds(5));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs a statement written in the program's dialect and reads its whole result.
    std::unique_ptr<Recordset> OpenRecordset(std::string_view statement);

    void Close();
    bool isOpen() const { return m_connection != nullptr; }

private:
    // The SQLite connection; its type stays in database.cpp.
    struct Connection;
    explicit Database(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};

class Recordset {
public:
    int columnCount() const { return int(m_names.size()); }
    const std::string& columnName(int i) const { return m_names.at(size_t(i)); }

    // The index of a column by name; an unknown name is an error. Look it up
    // once per result set, then read fields by index.
    int fieldIndex(std::string_view name) const;

    // The value of a column in the current row; at EOF or BOF it is an error.
    Value field(int column) const
    {
        checkCurrent();
        if (column < 0 || column >= columnCount())
            noSuchColumn();
        return valueOf(cellAt(size_t(m_pos) * m_names.size() + size_t(column)));
    }
    Value field(std::string_view name) const { return field(fieldIndex(name)); }

    // Moves; MoveLast and MoveFirst on a result with no rows are errors, as is
    // MoveNext once past the last row.
    void MoveLast();
    void MoveFirst();
    void MoveNext()
    {
        checkCurrent();
        ++m_pos;
        if (m_pos < m_rows && m_pos + 1 > m_seen)
            m_seen = m_pos + 1;
    }
    bool EOF_() const { checkOpen(); return m_pos >= m_rows; }

    // Rows seen so far; the total once MoveLast has run.
    int64_t RecordCount() const { checkOpen(); return m_seen; }
    // 0-based index of the current row, -1 when there is none.
    int64_t AbsolutePosition() const { checkOpen(); return m_pos < m_rows ? m_pos : -1; }

    void Close();

private:
    friend class Database;
    Recordset() = default;
    // The loads read every field of every row: the checks stay inline and
    // only the throws are out of line.
    void checkOpen() const
    {
        if (!m_open)
            notOpen();
    }
    void checkCurrent() const
    {
        checkOpen();
        if (m_pos < 0 || m_pos >= m_rows)
            noCurrentRecord();
    }
    [[noreturn]] static void notOpen();
    [[noreturn]] static void noCurrentRecord();
    [[noreturn]] static void noSuchColumn();

    struct Cell {
        union {
            int64_t i;
            double d;
            struct { uint32_t off, len; } s;
        };
        Value::Type type;
    };

    // Cells row-major, m_rows * columnCount(), in fixed-size chunks so that
    // reading a large result never copies the cells already read.
    static constexpr unsigned ChunkBits = 14;
    static constexpr size_t ChunkCells = size_t(1) << ChunkBits;
    const Cell& cellAt(size_t i) const { return m_chunks[i >> ChunkBits][i & (ChunkCells - 1)]; }
    Value valueOf(const Cell& c) const
    {
        switch (c.type) {
        case Value::Type::Integer: return Value::Integer(c.i);
        case Value::Type::Real: return Value::Real(c.d);
        case Value::Type::Text: return Value::Text(std::string_view(m_text).substr(c.s.off, c.s.len));
        case Value::Type::Null: break;
        }
        return {};
    }

    std::vector<std::string> m_names;
    std::vector<std::unique_ptr<Cell[]>> m_chunks;
    std::string m_text;          // every text of the result, back to back
    int64_t m_rows = 0;
    int64_t m_pos = 0;
    int64_t m_seen = 0;
    bool m_open = true;
};
