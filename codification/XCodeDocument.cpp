/*
 * Supplies the defaults too long for the header, and finds the document behind an archive by a
 * checked cast.
 */
#include "codification/XCodeDocument.h"

#include "codification/CCode.h"
#include "platform/archive/Archive.h"
#include "settings/XMessageHook.h"

#include <numbers>

double XCodeDocument::RadianToGrads(double radian) {
    // Half a turn is 200 grads, so pi / 2 gives 100.
    return radian * 200.0 / std::numbers::pi;
}

std::unique_ptr<CCode> XCodeDocument::RemoveOpenCode(CCode*) {
    return nullptr;
}

// The parameter owns the code, so it is destroyed on return.
CCode* XCodeDocument::AddOpenCode(std::unique_ptr<CCode>) {
    return nullptr;
}

bool XCodeDocument::IsSubstituteCode(const CCode* code) const {
    // A null code is refused first, or it would match a missing substitute.
    for (int which : {kSubstituteSymbol, kSubstituteMultiSymbol, kSubstituteAlignment})
        if (code && GetSubstituteCode(which) == code) return true;
    return false;
}

int XCodeDocument::ShowMessage(const std::string& text, unsigned int type) {
    return XShowMessage(type, text);
}

XCodeDocument* XCodeDocument::Of(const platform::Archive& ar) {
    return dynamic_cast<XCodeDocument*>(ar.GetDocument());
}

std::uint16_t XCodeDocument::VersionOf(const platform::Archive& ar) {
    const XCodeDocument* doc = Of(ar);
    return doc ? doc->GetCodificationVersion() : kCodificationVersion;
}
