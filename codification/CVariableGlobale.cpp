#include "codification/CVariableGlobale.h"

#include "codification/XCodeDocument.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"

#include <cstdio>

KST_IMPLEMENT_SERIAL(CVariableGlobale, "CVariableGlobale", 1)

CVariableGlobale::CVariableGlobale() : m_date(XDateTime::Now()) {}

void CVariableGlobale::ApplyDefaultValue() {
    switch (m_nType) {
    case kVtShort:
        m_nShort = static_cast<std::int16_t>(platform::text::ToLong(m_strDefault));
        break;
    case kVtLong:
        m_nLong = static_cast<std::int32_t>(platform::text::ToLong(m_strDefault));
        break;
    case kVtDouble:
        m_dDouble = platform::text::ToDouble(m_strDefault);
        break;
    case kVtString:
        m_strValue = m_strDefault;
        break;
    default:
        break;
    }
}

void CVariableGlobale::ApplyType() {
    if (m_nTypeBit & kTypeTexte) {
        m_nType = kVtString;
        m_nDecimals = -1;
        m_pAddress = &m_strValue;
        m_nTypeBit = kTypeTexte;
        return;
    }
    m_nWidth = 15;
    if (m_nTypeBit & kTypeDecimal) {
        m_nType = kVtDouble;
        m_nDecimals = 4;
        m_pAddress = &m_dDouble;
        m_nTypeBit = kTypeDecimal;
    } else if (m_nTypeBit & kTypeEntier) {
        m_nType = kVtLong;
        m_nDecimals = 0;
        m_pAddress = &m_nLong;
        m_nTypeBit = kTypeEntier;
    } else {
        m_nType = kVtShort;
        m_nDecimals = 0;
        m_pAddress = &m_nShort;
        m_nTypeBit = kTypeBooleen;
    }
}

void CVariableGlobale::CopyValue(const CVariableGlobale& o) {
    m_nShort = o.m_nShort;
    m_nLong = o.m_nLong;
    m_nAux = o.m_nAux;
    m_dDouble = o.m_dDouble;
    m_date = o.m_date;
    m_strValue = o.m_strValue;
}

std::string CVariableGlobale::FormatValue() const {
    switch (m_nType) {
    case kVtShort:
        return platform::text::FromInt(m_nShort);
    case kVtLong:
        return platform::text::FromInt(m_nLong);
    case kVtDouble:
        return platform::text::FromDouble(m_dDouble, m_nDecimals >= 0 && m_nDecimals <= 15 ? m_nDecimals : 6);
    case kVtDateTime: {
        int y, mo, d, h, mi, s;
        if (!m_date.GetDateTime(y, mo, d, h, mi, s)) return {};
        return platform::text::Format("%02d/%02d/%04d %02d:%02d:%02d", d, mo, y, h, mi, s);
    }
    default:
        return m_strValue;
    }
}

bool CVariableGlobale::ParseValue(const std::string& text) {
    switch (m_nType) {
    case kVtShort:
        m_nShort = static_cast<std::int16_t>(platform::text::ToLong(text));
        return true;
    case kVtLong:
        m_nLong = static_cast<std::int32_t>(platform::text::ToLong(text));
        return true;
    case kVtDouble:
        m_dDouble = platform::text::ToDouble(text);
        return true;
    case kVtDateTime: {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d", &d, &mo, &y, &h, &mi, &s) < 3) return false;
        XDateTime date;
        if (!date.SetDateTime(y, mo, d, h, mi, s)) return false;
        m_date = date;
        return true;
    }
    default:
        m_strValue = text;
        return true;
    }
}

void CVariableGlobale::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU16(static_cast<std::uint16_t>(m_nType));
        ar.WriteU32(static_cast<std::uint32_t>(m_nWidth));
        ar.WriteU32(static_cast<std::uint32_t>(m_nDecimals));
        ar.WriteU32(static_cast<std::uint32_t>(m_nAux));
        ar.WriteString(m_strName);
        ar.WriteString(m_strDefault);
        ar.WriteString(FormatValue());
        ar.WriteString(m_strDescription);
        return;
    }
    const XCodeDocument* doc = XCodeDocument::Of(ar);
    const bool fromCodification = !doc || doc->IsReadingCodification();
    m_nType = ar.ReadU16();
    m_nWidth = static_cast<std::int32_t>(ar.ReadU32());
    m_nDecimals = static_cast<std::int32_t>(ar.ReadU32());
    m_nAux = static_cast<std::int32_t>(ar.ReadU32());
    m_strName = ar.ReadString();
    m_strDefault = ar.ReadString();
    const std::string value = ar.ReadString();
    const bool withDescription =
        fromCodification ? XCodeDocument::VersionOf(ar) >= 36 : doc->GetSiteFileVersion() >= 56;
    if (withDescription) m_strDescription = ar.ReadString();
    switch (m_nType) {
    case kVtShort:
    case kVtLong:
    case kVtDouble:
    case kVtDateTime:
        break;
    default:
        m_nDecimals = -1; // kept as a string
        break;
    }
    m_nTypeBit = m_nType >= 0 && m_nType < 16 ? static_cast<std::uint16_t>(1u << m_nType) : 0;
    if (!value.empty()) ParseValue(value);
}
