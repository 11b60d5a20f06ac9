/*
 * Converts a waypoint plan to and from a JSON document that names each system by identifier and
 * name. WaypointFileText writes the preference by its text name and both lists through systemList.
 * ReadWaypointFile parses and checks the document and reads both lists through readList, all
 * before anything is resolved. Only then does it map entries back to catalogue indices through an
 * identifier table, so a damaged file leaves the caller's plan as it was.
 */
#include "route/routefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>
#include <unordered_map>

namespace {

// Indexed by the RoutePreference value on writing and searched in order on reading, so a name's
// position is its preference value.
constexpr std::array<const char*, 3> PreferenceNames{"Shortest", "Safer", "Less secure"};

QJsonArray systemList(const std::vector<SolarSystem>& systems, const std::vector<int32_t>& entries)
{
    QJsonArray list;
    for (int32_t i : entries) {
        const SolarSystem& s = systems[size_t(i)];
        list.append(QJsonObject{{QStringLiteral("id"), s.solarsystemID},
                                {QStringLiteral("name"), QString::fromStdString(s.name)}});
    }
    return list;
}

struct Entry {
    int64_t id;
    std::string name;
};

// False when the value is not a list of {"id": integer, "name": text}.
bool readList(const QJsonValue& value, std::vector<Entry>& out)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue& v : value.toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("id")), name = o.value(QStringLiteral("name"));
        // JSON numbers are doubles: an identifier must be a whole number in range.
        const double d = id.toDouble(0.5);
        // A fractional value fails the whole-number test: 3.5 truncates to 3, and 3.0 differs from
        // 3.5, so the list is refused; 7.0 passes. The bounds keep the value within the signed
        // 32-bit range.
        if (!v.isObject() || !id.isDouble() || !name.isString() || d != double(int64_t(d)) || d < -2147483648.0 ||
            d > 2147483647.0)
            return false;
        out.push_back({int64_t(d), name.toString().toStdString()});
    }
    return true;
}

} // namespace

std::string WaypointFileText(const std::vector<SolarSystem>& systems, const WaypointPlan& plan)
{
    const QJsonObject doc{
        {QStringLiteral("starmapWaypoints"), 1},
        {QStringLiteral("preference"), QString::fromLatin1(PreferenceNames[size_t(plan.preference)])},
        {QStringLiteral("waypoints"), systemList(systems, plan.waypoints)},
        {QStringLiteral("avoid"), systemList(systems, plan.avoided)},
    };
    return QJsonDocument(doc).toJson(QJsonDocument::Indented).toStdString();
}

bool ReadWaypointFile(const std::string& bytes, const std::vector<SolarSystem>& systems, WaypointPlan& plan,
                      std::vector<std::string>& missing, std::string& error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = "not a waypoint file (" + parse.errorString().toStdString() + " at byte " +
                std::to_string(parse.offset) + ")";
        return false;
    }
    const QJsonObject o = doc.object();
    // A missing or non-numeric marker reads as 0 and so is refused like any other value but 1.
    if (!doc.isObject() || o.value(QStringLiteral("starmapWaypoints")).toInt(0) != 1) {
        error = "not a waypoint file";
        return false;
    }
    const QString prefName = o.value(QStringLiteral("preference")).toString();
    size_t pref = 0;
    // Stops at the first matching name; a missing or unknown name leaves pref at 3, the list's
    // size, which is then refused as damage.
    while (pref < PreferenceNames.size() && prefName != QLatin1String(PreferenceNames[pref]))
        ++pref;
    std::vector<Entry> waypoints, avoided;
    if (pref == PreferenceNames.size() || !readList(o.value(QStringLiteral("waypoints")), waypoints) ||
        !readList(o.value(QStringLiteral("avoid")), avoided)) {
        error = "damaged waypoint file";
        return false;
    }

    std::unordered_map<int64_t, int32_t> byId;
    byId.reserve(systems.size());
    for (size_t i = 0; i < systems.size(); ++i)
        byId.emplace(systems[i].solarsystemID, int32_t(i)); // the first of a repeated identifier
    WaypointPlan read;
    read.preference = RoutePreference(pref);
    missing.clear();
    auto resolve = [&](const std::vector<Entry>& entries, std::vector<int32_t>& out) {
        for (const Entry& e : entries) {
            const auto it = byId.find(e.id);
            // The identifier alone is not enough: the name must match too, so a map that uses the
            // number for another system counts the entry as missing.
            if (it != byId.end() && systems[size_t(it->second)].name == e.name)
                out.push_back(it->second);
            else
                missing.push_back(e.name);
        }
    };
    resolve(waypoints, read.waypoints);
    resolve(avoided, read.avoided);
    // The caller's plan is replaced only here, after every check has passed.
    plan = std::move(read);
    return true;
}
