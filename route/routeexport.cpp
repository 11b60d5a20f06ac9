/*
 * Builds the text a route leaves the program as, and writes files whole. Both text builders emit a
 * fixed header, then each row's five string fields with a separator and an escaping helper per
 * field. RouteCsv can add an ID column looked up through the row's system index.
 */
#include "route/routeexport.h"

#include "toolkit/convert.h"

#include <QSaveFile>
#include <QString>

namespace {

// Tab text has no quoting, so a tab or line break inside a name would split the row; each one
// becomes a space instead.
void appendTabField(std::string& out, const std::string& field)
{
    for (char c : field)
        out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

void appendCsvField(std::string& out, const std::string& field)
{
    // A field with no comma, quote or line break goes out bare; otherwise it is quoted and each
    // quote doubled, so a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string RouteTabText(std::span<const RouteRow> rows)
{
    std::string out = "#\tSystem\tSecurity\tConstellation\tRegion\n";
    for (const RouteRow& r : rows) {
        // The separator goes before every field but the first, which is found by comparing
        // addresses with the number field.
        for (const std::string* f : {&r.number, &r.name, &r.security, &r.constellation, &r.region}) {
            if (f != &r.number)
                out += '\t';
            appendTabField(out, *f);
        }
        out += '\n';
    }
    return out;
}

std::string RouteCsv(std::span<const RouteRow> rows, const std::vector<SolarSystem>* systems)
{
    std::string out = systems ? "#,System,Security,Constellation,Region,ID\r\n" : "#,System,Security,Constellation,Region\r\n";
    for (const RouteRow& r : rows) {
        for (const std::string* f : {&r.number, &r.name, &r.security, &r.constellation, &r.region}) {
            if (f != &r.number)
                out += ',';
            appendCsvField(out, *f);
        }
        // The cast through uint32_t turns a negative index into a huge one, so one test rejects
        // both ends; such a row ends after Region.
        if (systems && size_t(uint32_t(r.system)) < systems->size())
            out += ',' + conv::IntToText((*systems)[size_t(r.system)].solarsystemID);
        out += "\r\n";
    }
    return out;
}

bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string& error)
{
    QSaveFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly)) {
        const qint64 size = qint64(bytes.size());
        if (file.write(bytes.data(), size) == size && file.commit())
            return true;
    }
    // The error text is read before cancelWriting discards the temporary file.
    error = file.errorString().toStdString();
    if (file.isOpen())
        file.cancelWriting();
    return false;
}
