// What the field-book reader tests ask of a document and of the stand-in
// application after an import.
#pragma once

#include "document/CKestDoc.h"
#include "tests/document/FakeAppServices.h"

#include <string>

namespace kst::test {

// The first sight of that point, or none.
inline CVisee* SightOf(const CKestDoc& doc, const std::string& point) {
    for (CVisee* v : doc.m_arrVisees.Items())
        if (v->m_strPoint == point) return v;
    return nullptr;
}

// Whether a message the application was asked to show holds the text.
inline bool Told(const FakeAppServices& app, const std::string& text) {
    for (const std::string& m : app.messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

} // namespace kst::test
