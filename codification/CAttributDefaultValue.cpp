#include "codification/CAttributDefaultValue.h"

#include "codification/XCodeDocument.h"
#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CAttributDefaultValue, "CAttributDefaultValue", 1)

void CAttributDefaultValue::CopyFrom(const CAttributDefaultValue& o) {
    m_strBlock = o.m_strBlock;
    m_strTag = o.m_strTag;
    m_strValeur = o.m_strValeur;
    m_strStyle = o.m_strStyle;
    m_strValidite = o.m_strValidite;
    m_nEtiquette = o.m_nEtiquette;
    m_bKeep = o.m_bKeep;
}

void CAttributDefaultValue::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strBlock);
        ar.WriteString(m_strTag);
        ar.WriteString(m_strValeur);
        ar.WriteString(m_strStyle);
        ar.WriteString(m_strValidite);
        ar.WriteU16(m_nEtiquette);
        return;
    }
    m_strBlock = ar.ReadString();
    m_strTag = ar.ReadString();
    m_strValeur = ar.ReadString();
    m_strStyle = ar.ReadString();
    if (XCodeDocument::VersionOf(ar) >= 36) {
        m_strValidite = ar.ReadString();
        m_nEtiquette = ar.ReadU16();
    } else {
        m_nEtiquette = 0;
    }
}
