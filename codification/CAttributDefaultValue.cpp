/*
 * Keeps the preset text, style and label-line settings of a block attribute, saves them with the
 * code and applies them to a drawn attribute. ApplyAttributeDefault is the way in: it searches the
 * list by block and tag, lets the entry found style the attribute, then hands back its formula.
 * ApplyStyle needs the attribute's document to resolve the style name and the scale.
 */
#include "codification/CAttributDefaultValue.h"

#include "entities/XAttDef.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityStyle.h"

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
    // Records older than 36 end after the style, so reading further would consume bytes of the
    // next object.
    if (XCodeDocument::VersionOf(ar) >= 36) {
        m_strValidite = ar.ReadString();
        m_nEtiquette = ar.ReadU16();
    } else {
        m_nEtiquette = 0;
    }
}

void CAttributDefaultValue::ApplyStyle(XAttrib& attribute) const {
    if (!m_strValeur.empty()) attribute.m_text = m_strValeur;
    XEntityDocument* doc = attribute.m_pDoc;
    XCodeTextStyle style;
    // The text is already set here, so an attribute keeps its default value even when the style is
    // unknown.
    if (m_strStyle.empty() || !doc || !doc->FindCodeStyle(m_strStyle, style)) return;
    if (XEntityStyle* text = doc->FindStyle(style.textStyleName)) attribute.m_style = text;
    const double scale = doc->GetScaleDenominator();
    // Paper millimetres become drawing units: 2.5 at a denominator of 500 gives 500 * 2.5 / 1000 =
    // 1.25. Zero keeps the attribute's own size.
    if (style.height > 0) attribute.m_height = scale * style.height / 1000;
    if (style.width > 0) attribute.m_dgnWidth = scale * style.width / 1000;
    if (style.layer) attribute.SetLayer(style.layer);
    attribute.SetColorIndex(style.color);
}

const CAttributDefaultValue* FindAttributDefault(const CAttributDefaultList& list, std::string_view block,
                                                 std::string_view tag) {
    for (const auto& entry : list)
        if (entry && entry->m_strTag == tag && (block.empty() || entry->m_strBlock == block)) return entry.get();
    return nullptr;
}

bool ApplyAttributeDefault(const CAttributDefaultList& list, std::string_view block, std::string_view tag,
                           XAttrib& attribute, std::string& value) {
    const CAttributDefaultValue* entry = FindAttributDefault(list, block, tag);
    if (!entry) return false;
    entry->ApplyStyle(attribute);
    value = entry->m_strValeur;
    return true;
}
