#include "codification/CStyleAttribut.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CStyleAttribut, "CStyleAttribut", 1)

void CStyleAttribut::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteString(m_strPlan);
        ar.WriteI16(m_nCouleur);
        ar.WriteString(m_strStyle);
        ar.WriteF64(m_dHauteur);
        ar.WriteF64(m_dLargeur);
        return;
    }
    m_strName = ar.ReadString();
    m_strPlan = ar.ReadString();
    m_nCouleur = ar.ReadI16();
    m_strStyle = ar.ReadString();
    m_dHauteur = ar.ReadF64();
    m_dLargeur = ar.ReadF64();
}
