/*
 * Copies, searches and stores the description that ties an associated code to its parent code.
 * Copying is deep: Clone relies on the assignment operator, which duplicates the attribute
 * defaults so that two descriptions never share one. Storing writes a single current layout, while
 * loading asks the document for the archive's version and reads only the fields that version
 * holds. Both directions follow the same field order, so a change to one needs the matching change
 * in the other.
 */
#include "codification/CCodeAssocieDesc.h"

#include "codification/XCodeDocument.h"
#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CCodeAssocieDesc, "CCodeAssocieDesc", 1)

CCodeAssocieDesc::CCodeAssocieDesc(bool dwgMode) : m_nTypeRepere(dwgMode ? 1 : 0) {}

CCodeAssocieDesc::~CCodeAssocieDesc() = default;

// Fields are copied one by one, so a new member must be added here too, or Clone will silently
// lose it.
CCodeAssocieDesc& CCodeAssocieDesc::operator=(const CCodeAssocieDesc& o) {
    if (this == &o) return *this;
    m_strCode = o.m_strCode;
    m_nParamMap = o.m_nParamMap;
    m_strDeplacementX = o.m_strDeplacementX;
    m_strDeplacementY = o.m_strDeplacementY;
    m_strDeplacementZ = o.m_strDeplacementZ;
    m_strStyleRepere = o.m_strStyleRepere;
    m_nTypeRepere = o.m_nTypeRepere;
    m_nTypeAssociation = o.m_nTypeAssociation;
    m_nAssociation = o.m_nAssociation;
    m_strTypeLigneRepere = o.m_strTypeLigneRepere;
    m_strPlanRepere = o.m_strPlanRepere;
    m_nCouleurRepere = o.m_nCouleurRepere;
    m_dEchelleTypeLigneRepere = o.m_dEchelleTypeLigneRepere;
    m_dTailleFleche = o.m_dTailleFleche;
    m_dLongueurGuidage = o.m_dLongueurGuidage;
    m_dDecalageOrigine = o.m_dDecalageOrigine;
    m_strValidite = o.m_strValidite;
    m_strPlan = o.m_strPlan;
    m_nCouleur = o.m_nCouleur;
    m_nFlags = o.m_nFlags;
    // The copies are gathered aside and moved in at the end, so the old defaults stay until all
    // the new ones exist. Entries are dereferenced unchecked: the list must hold no null.
    std::vector<std::unique_ptr<CAttributDefaultValue>> values;
    for (const auto& a : o.m_arrAttributs) {
        auto copy = std::make_unique<CAttributDefaultValue>();
        copy->CopyFrom(*a);
        values.push_back(std::move(copy));
    }
    m_arrAttributs = std::move(values);
    return *this;
}

std::unique_ptr<CCodeAssocieDesc> CCodeAssocieDesc::Clone() const {
    auto copy = std::make_unique<CCodeAssocieDesc>();
    *copy = *this;
    return copy;
}

// This is a plain substring search: looking for "AB" also finds "ABC". Displacements, validity
// conditions and attribute values are searched, but not layer or style names.
bool CCodeAssocieDesc::Uses(const std::string& text) const {
    auto in = [&](const std::string& s) { return s.find(text) != std::string::npos; };
    if (in(m_strDeplacementX) || in(m_strDeplacementY) || in(m_strDeplacementZ) || in(m_strValidite))
        return true;
    for (const auto& a : m_arrAttributs)
        if (in(a->m_strValeur) || in(a->m_strValidite)) return true;
    return false;
}

void CCodeAssocieDesc::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strCode);
        ar.WriteU32(m_nFlags);
        ar.WriteString(m_strDeplacementX);
        ar.WriteString(m_strDeplacementY);
        ar.WriteString(m_strValidite);
        ar.WriteObjectArray(m_arrAttributs);
        ar.WriteString(m_strPlan);
        ar.WriteI32(m_nCouleur);
        for (std::int32_t p : m_nParamMap)
            ar.WriteI32(p);
        ar.WriteString(m_strDeplacementZ);
        ar.WriteString(m_strStyleRepere);
        ar.WriteU16(m_nTypeRepere);
        ar.WriteU16(m_nTypeAssociation);
        ar.WriteU16(m_nAssociation);
        ar.WriteString(m_strTypeLigneRepere);
        ar.WriteString(m_strPlanRepere);
        ar.WriteI16(m_nCouleurRepere);
        ar.WriteF64(m_dEchelleTypeLigneRepere);
        ar.WriteF64(m_dTailleFleche);
        ar.WriteF64(m_dLongueurGuidage);
        ar.WriteF64(m_dDecalageOrigine);
        return;
    }
    // The version decides which fields follow; reading one too many or too few would shift
    // everything after it.
    const int v = XCodeDocument::VersionOf(ar);
    m_strCode = ar.ReadString();
    m_nFlags = ar.ReadU32();
    m_strDeplacementX = ar.ReadString();
    m_strDeplacementY = ar.ReadString();
    m_strValidite = ar.ReadString();
    // The text is read and dropped just to move past it. Version 34 has this text, then the layer
    // and colour, but no attribute array.
    if (v >= 29 && v <= 34) ar.ReadString(); // an obsolete text
    if (v >= 35) ar.ReadObjectArray(m_arrAttributs);
    if (v >= 34) {
        m_strPlan = ar.ReadString();
        m_nCouleur = ar.ReadI32();
    } else {
        // Archives before 34 hold no layer name, so a flag forcing the layer would have nothing to
        // apply.
        m_nFlags &= ~kForcerCalque;
    }
    for (std::int32_t& p : m_nParamMap)
        p = ar.ReadI32();
    // For older archives these fields keep the values the object had before reading.
    if (v >= 36) {
        m_strDeplacementZ = ar.ReadString();
        m_strStyleRepere = ar.ReadString();
        m_nTypeRepere = ar.ReadU16();
        m_nTypeAssociation = ar.ReadU16();
        m_nAssociation = ar.ReadU16();
        m_strTypeLigneRepere = ar.ReadString();
        m_strPlanRepere = ar.ReadString();
        m_nCouleurRepere = ar.ReadI16();
        m_dEchelleTypeLigneRepere = ar.ReadF64();
        m_dTailleFleche = ar.ReadF64();
        m_dLongueurGuidage = ar.ReadF64();
        m_dDecalageOrigine = ar.ReadF64();
    }
}
