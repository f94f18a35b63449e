/*
 * Turns a help context id into a topic number, and a topic into the path of its HTML page. Two
 * text tables in the Qt resources hold the numbers; each is parsed at its first lookup and then
 * kept for the process. SharedElementContext yields a context in the top range, ready for TopicOf,
 * whose result in turn suits PageOf.
 */
#include "frame/HelpMapping.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The tables live in the frame library, which a program may link without
// referring to them otherwise.
static void InitHelpResources() {
    static const bool once = [] {
        // This macro declares a function, so it cannot be used inside a namespace: hence a global
        // helper, called from help.
        Q_INIT_RESOURCE(kst_frame_help);
        return true;
    }();
    (void)once;
}

namespace help {

namespace {

// The lines of a compiled-in table, comments and blank lines left out, each
// split at its blanks.
std::vector<QStringList> TableRows(const char* resource) {
    std::vector<QStringList> rows;
    InitHelpResources();
    QFile file(QString::fromLatin1(resource));
    // An unreadable table gives no rows, so lookups in it simply find nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        rows.push_back(trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return rows;
}

const std::map<std::uint32_t, int>& Topics() {
    static const std::map<std::uint32_t, int> topics = [] {
        std::map<std::uint32_t, int> m;
        for (const QStringList& row : TableRows(":/help/ContextTopics.txt")) {
            bool idOk = false, topicOk = false;
            if (row.size() != 2) continue;
            const std::uint32_t id = row[0].toUInt(&idOk);
            const int topic = row[1].toInt(&topicOk);
            // A malformed row is dropped; of two rows with the same id, the last wins.
            if (idOk && topicOk) m[id] = topic;
        }
        return m;
    }();
    return topics;
}

// Keyed by (category, element); category -1 stands for every category.
constexpr std::int32_t kAnyCategory = -1;

const std::map<std::pair<std::int32_t, std::uint32_t>, std::uint32_t>& Shared() {
    static const std::map<std::pair<std::int32_t, std::uint32_t>, std::uint32_t> shared = [] {
        std::map<std::pair<std::int32_t, std::uint32_t>, std::uint32_t> m;
        for (const QStringList& row : TableRows(":/help/RibbonContexts.txt")) {
            if (row.size() != 3) continue;
            bool categoryOk = row[0] == QLatin1String("*"), elementOk = false, contextOk = false;
            // For "*" categoryOk is already true and toInt is not called.
            const std::int32_t category = categoryOk ? kAnyCategory : row[0].toInt(&categoryOk);
            const std::uint32_t element = row[1].toUInt(&elementOk);
            const std::uint32_t n = row[2].toUInt(&contextOk);
            if (categoryOk && elementOk && contextOk) m[{category, element}] = kSharedBase + n;
        }
        return m;
    }();
    return shared;
}

} // namespace

std::optional<int> TopicOf(std::uint32_t context) {
    for (std::uint32_t base : kBases) {
        // The bases run from high to low: 0x20010 passes over four of them and stops at 0x20000,
        // leaving 0x10. Below 0x10000 no base fits.
        if (context < base) continue;
        // The highest base reached decides; an id it does not know has no
        // topic at all.
        const std::uint32_t relative = context - base;
        // These three ids lead to topic 1 in every range, whatever the table holds.
        if (relative >= 57600 && relative <= 57602) return 1;
        const auto found = Topics().find(relative);
        if (found != Topics().end()) return found->second;
        return std::nullopt;
    }
    return std::nullopt;
}

std::uint32_t SharedElementContext(std::int32_t categoryId, std::uint32_t elementId) {
    const auto& table = Shared();
    // A row for this very category goes before the "*" row.
    if (auto found = table.find({categoryId, elementId}); found != table.end()) return found->second;
    if (auto found = table.find({kAnyCategory, elementId}); found != table.end()) return found->second;
    return 0;
}

std::filesystem::path PageOf(const std::filesystem::path& folder, std::optional<int> topic) {
    if (topic) {
        std::filesystem::path page = folder / (std::to_string(*topic) + ".html");
        std::error_code error;
        // The overload with an error code does not throw, so an unreachable folder ends at the
        // index page.
        if (std::filesystem::is_regular_file(page, error)) return page;
    }
    return folder / "index.html";
}

} // namespace help
