/*
 * Redraws the coded points, symbols and alignments of a drawing according to theme and observation
 * date. ApplyDateFilter walks the entity list, erases the graphics of each object that has a code
 * and writes back only those that pass. Its date test compares the object's latest observation
 * with the two bounds.
 */
#include "document/CodedObjectDateFilter.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "document/XDocDrawing.h"
#include "fieldbook/CVisee.h"

#include <algorithm>
#include <cmath>

namespace {

// The date as a point on a line: before 30 December 1899 the fraction of
// the day counts forward from the start of the (negative) day.
double Linear(double dt) {
    // On the negative side -1.25 becomes -0.75 and -1.75 becomes -0.25, so the later time of day
    // compares greater, which the raw values would reverse.
    if (dt >= 0) return dt;
    const double day = std::ceil(dt);
    return day - (dt - day);
}

bool IsValid(const platform::DateTime& d) {
    return d.m_status == platform::DateTime::Valid;
}

// Every drawing entity of the object, itself first.
void EraseDrawing(XCode& object) {
    object.EraseDwgObject();
    object.EraseDgnElement();
    object.ClearJson();
    for (XEntity* graphic : object.GetGraphics())
        if (graphic) {
            graphic->EraseDwgObject();
            graphic->EraseDgnElement();
            graphic->ClearJson();
        }
}

bool InThemes(const std::string& themeText, const std::vector<std::string>& themes) {
    std::size_t start = 0;
    // The <= lets an empty text, or one ending in a bar, yield an empty item that is looked up
    // like the others.
    while (start <= themeText.size()) {
        // Without a further bar, find gives npos; the minimum turns it into the text's end, and
        // the next start then ends the loop.
        const std::size_t bar = std::min(themeText.find('|', start), themeText.size());
        const std::string item = themeText.substr(start, bar - start);
        if (std::find(themes.begin(), themes.end(), item) != themes.end()) return true;
        start = bar + 1;
    }
    return false;
}

} // namespace

platform::DateTime LatestObservationDate(const XCode& object) {
    platform::DateTime latest;
    // The invalid status stands for no date found and is what an object without dated observations
    // returns.
    latest.m_status = platform::DateTime::Invalid;
    for (int n = 1; n <= object.GetNodeCount(); ++n) {
        const CCodeVertex* node = object.GetVertexAt(n);
        const CVisee* visee = node ? node->GetVisee() : nullptr;
        if (!visee || !IsValid(visee->m_date)) continue;
        if (!IsValid(latest) || CompareDateTimes(visee->m_date, latest) > 0) latest = visee->m_date;
    }
    return latest;
}

int CompareDateTimes(const platform::DateTime& a, const platform::DateTime& b) {
    // Dates are in days, so this is half a second: stamps 0.3 seconds apart compare equal.
    constexpr double kHalfSecond = 0.5 / 86400.0;
    const double d = Linear(a.m_dt) - Linear(b.m_dt);
    if (d > kHalfSecond) return 1;
    if (d < -kHalfSecond) return -1;
    return 0;
}

int ApplyDateFilter(XDocDrawing& doc, const std::vector<std::string>& themes, bool dateFilter,
                    const platform::DateTime& from, const platform::DateTime& to) {
    int shown = 0;
    const auto& entities = doc.GetEntityList();
    for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i) {
        auto* object = dynamic_cast<XCode*>(entities.GetAt(i));
        if (!object || !(dynamic_cast<XCodePoint*>(object) || dynamic_cast<XSymbole*>(object) ||
                         dynamic_cast<XAlignement*>(object)))
            continue;
        const CCode* code = object->GetCCode();
        // Objects without a code are skipped before the erasing, so their drawing stays as it is.
        if (!code) continue;
        bool show = true;
        const platform::DateTime date = dateFilter ? LatestObservationDate(*object) : platform::DateTime{};
        // Both bounds are inclusive, and an invalid one leaves its side open. An object without a
        // valid date is not excluded here and goes on to the theme test.
        if (dateFilter && IsValid(date) &&
            ((IsValid(from) && CompareDateTimes(from, date) > 0) ||
             (IsValid(to) && CompareDateTimes(to, date) < 0))) {
            show = false;
        } else {
            std::string themeText = code->m_strTheme;
            // A symbol whose code has no theme takes the theme of its pivot object's code.
            if (auto* symbol = dynamic_cast<XSymbole*>(object); symbol && themeText.empty())
                if (const XCode* pivot = symbol->GetPivotObject())
                    if (const CCode* pivotCode = pivot->GetCCode()) themeText = pivotCode->m_strTheme;
            show = InThemes(themeText, themes);
        }
        // Erasing comes first for shown objects too, so that writing does not add a second copy of
        // their graphics.
        EraseDrawing(*object);
        if (show) {
            object->WriteGraphicsToDatabase();
            ++shown;
        }
    }
    return shown;
}
