// Locator readings exported as semicolon-separated text, merged into the
// detection fields of the sights the field book already holds.
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <vector>

using platform::text::Format;

namespace {

// The indexes count from 0 among the items of a data line once the empty ones are dropped. They
// have to stay below kDataItems, because MergeDetection checks the number of items once and then
// indexes without another test.
struct XDetectionLayout {
    const char* detector;
    int headerItems;
    std::size_t point, depth, intensity, frequency;
};
// Data lines have this many items in both layouts, so for RD8X a header of 36 items stands above
// lines of 11.
constexpr int kDataItems = 11;
constexpr XDetectionLayout kRd8x{"RD8X", 36, 0, 3, 4, 9};
constexpr XDetectionLayout kVloc{"VLOC", 11, 0, 6, 7, 8};

// The items of a line: cut at every ';', trimmed, the empty ones dropped.
std::vector<std::string> Items(std::string_view line) {
    // "P1; ;3,5" gives two items, not three. A blank column moves the later ones forward, which is
    // why the count is compared before an index is used.
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = line.find(';', start);
        const std::string_view item =
            platform::text::Trim(line.substr(start, cut == std::string_view::npos ? cut : cut - start));
        if (!item.empty()) items.emplace_back(item);
        if (cut == std::string_view::npos) return items;
        start = cut + 1;
    }
}

// A decimal comma reads as a point; the longest leading number counts.
double Value(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return platform::text::ToDouble(text);
}

// A refused header returns before any sight is edited. After that, lines are applied one by one,
// so stopping half-way keeps what the earlier lines changed.
int MergeDetection(CKestDoc& doc, const std::string& path, const XDetectionLayout& layout) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    std::string line;
    const int header = file.NextLine(line, false) ? static_cast<int>(Items(line).size()) : 0;
    if (header != layout.headerItems) {
        // A file of another layout would fill the sights with the wrong
        // columns: it is refused and said so.
        AskFieldBook(Format("Format de fichier invalide: %d champs dans l'en-tête au lieu de %d", header,
                            layout.headerItems),
                     kMbIconError);
        if (XFieldBookOutcome* outcome = XFieldBookOutcome::Current()) outcome->m_bRefused = true;
        return 0;
    }
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    std::ptrdiff_t completed = 0;
    while (file.NextLine(line, false)) {
        import.Step(file);
        if (platform::text::Trim(line).empty() || file.RefuseDamaged(damaged)) continue;
        const std::vector<std::string> items = Items(line);
        // Eleven items put the highest index in use, 9, within range. A line of 11 columns with
        // one left empty has 10 items and is listed as damaged.
        if (static_cast<int>(items.size()) != kDataItems) {
            damaged.Add(Format("%d champs au lieu de %d", static_cast<int>(items.size()), kDataItems),
                        file.LineNumber());
            continue;
        }
        const std::string& point = items[layout.point];
        CVisee* sight = fieldBook.FindVisees({}, point, false, nullptr);
        if (!sight) {
            // Another answer than Yes leaves the loop, not the function: SetCompleted and Finish
            // still run for the lines merged so far.
            if (AskFieldBook(Format("Viséee %s non trouvée: fusion non réalisée. Voulez-vous continuer?",
                                    point.c_str()),
                             kFieldBookQuestion) != kIdYes)
                break;
            continue;
        }
        // A non-empty detector name marks a sight as already holding detection data. The lines
        // below set one, so a point that comes twice in the file raises this question at its
        // second line.
        if (!sight->GetDetection().m_strDetecteur.empty() &&
            AskFieldBook(Format("La visée %s contient déjà des données de détection voulez-vous les "
                                "remplacer?",
                                point.c_str()),
                         kFieldBookQuestion) != kIdYes)
            continue;
        CDetectionData& data = sight->EditDetection();
        data.m_strDetecteur = layout.detector;
        data.m_dProfondeur = Value(items[layout.depth]);
        data.m_dFrequence = Value(items[layout.frequency]);
        data.m_dIntensite = Value(items[layout.intensity]);
        fieldBook.MarkDataModified();
        // Counts lines written, not sights: a point replaced by a second line counts twice.
        ++completed;
    }
    import.SetCompleted(completed);
    return import.Finish(damaged);
}

} // namespace

int ImportDetectionRD8X(CKestDoc& doc, const std::string& path) {
    return MergeDetection(doc, path, kRd8x);
}

int ImportDetectionVLOC(CKestDoc& doc, const std::string& path) {
    return MergeDetection(doc, path, kVloc);
}
