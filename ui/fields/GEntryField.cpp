/*
 * Sets up an entry field: its options, its input mask and the tests that tell whether it is shown
 * as a list. The setters only record state and return the field for chaining, except SetPicture,
 * which builds the mask at once.
 */
#include "ui/fields/GEntryField.h"

#include "ui/fields/XPicture.h"

#include <cmath>

double RoundNearest(double x) {
    // For 2.5 both distances are 0.5 and the tie takes the ceiling, 3; an integral value has equal
    // floor and ceiling and is returned unchanged.
    const double lo = std::floor(x), hi = std::ceil(x);
    return x - lo >= hi - x ? hi : lo;
}

GEntryField::GEntryField(unsigned type, unsigned controlId, void* variable, int width, int decimals)
    : m_nId(controlId), m_nWidth(width), m_nDecimals(type == 10 ? 6 : decimals), m_nType(type),
      m_pVar(variable) {}

GEntryField::~GEntryField() {
    // The edit is unhooked before the mask goes, since its messages are passed on to the mask.
    UnhookEdit();
    delete m_pPicture;
}

GEntryField* GEntryField::SetPicture(const char* specification) {
    delete m_pPicture;
    m_pPicture = nullptr;
    if (!specification) return this;
    m_pPicture = new XPicture;
    // The cast gives null when no control is attached or the control is not an edit.
    m_pPicture->SetControl(dynamic_cast<platform::EditControl*>(m_pWnd.data()));
    m_pPicture->SetMask(specification);
    return this;
}

GEntryField* GEntryField::SetCheckBit(unsigned flag) {
    m_bCheckBox = flag;
    return this;
}

GEntryField* GEntryField::SetChoices(const std::vector<std::string>& choices) {
    // Only the address is kept, so the vector must outlive its use here; the count is taken now
    // and does not follow later changes.
    m_pChoiceArray = &choices;
    m_nChoiceCount = static_cast<int>(choices.size());
    return this;
}

GEntryField* GEntryField::SetChoices(int count, const char** texts) {
    m_pChoiceTexts = texts;
    m_nChoiceCount = count;
    return this;
}

GEntryField* GEntryField::UseControlList() {
    // Zero differs from the initial -1, so a field of type 1, 2 or 5 counts as a list without any
    // texts of its own.
    m_nChoiceCount = 0;
    return this;
}

GEntryField* GEntryField::SetEditMode(int mode) {
    m_nEditMode = mode;
    return this;
}

GEntryField* GEntryField::SetReadOnly() {
    m_nOptions |= kFieldDisplayOnly;
    m_nEditMode = 0;
    return this;
}

GEntryField* GEntryField::SetDigits(int width, int decimals) {
    m_nWidth = width;
    m_nDecimals = decimals;
    return this;
}

GEntryField* GEntryField::ReleasePicture() {
    m_pPicture = nullptr;
    return this;
}

void GEntryField::CopyFrom(const GEntryField& other) {
    m_nType = other.m_nType;
    m_pVar = other.m_pVar;
    m_bLongVariable = other.m_bLongVariable;
    m_nWidth = other.m_nWidth;
    m_nDecimals = other.m_nDecimals;
    m_nEditMode = other.m_nEditMode;
    m_nOptions = other.m_nOptions;
    m_nChoiceCount = other.m_nChoiceCount;
    m_bCheckBox = other.m_bCheckBox;
    m_pChoiceArray = other.m_pChoiceArray;
    // Both fields now point to one mask, which either destructor would delete: call ReleasePicture
    // on the copy before it is destroyed or given another mask.
    m_pPicture = other.m_pPicture;
}

bool GEntryField::IsChoiceField() const {
    return (m_nType == 1 || m_nType == 2) && (m_pChoiceTexts || m_pChoiceArray || m_nChoiceCount != -1);
}

bool GEntryField::IsListField() const {
    if (IsChoiceField()) return true;
    if (m_nType == 5 && (m_pChoiceTexts || m_pChoiceArray || m_nChoiceCount != -1)) return true;
    return m_nType == 8 && m_pColourCombo;
}
