/*
 * Stores and loads a list of feature collections, each with its own members, in a fixed field
 * order. A collection's Serialize handles the member array first, then its own fields, and each
 * direction has its own branch.
 */
#include "codification/CGmlDirectory.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CGmlFeatureMemberDesc, "CGmlFeatureMemberDesc", 1)
KST_IMPLEMENT_SERIAL(CGmlFeatureCollectionDesc, "CGmlFeatureCollectionDesc", 1)

void CGmlFeatureMemberDesc::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU32(m_nType);
        ar.WriteString(m_strName);
        ar.WriteU32(m_nWidth);
        ar.WriteU32(m_nDecimals);
        ar.WriteU32(m_nFlags);
        ar.WriteString(m_strDefault);
        return;
    }
    // The reads repeat the order and types of the writes above; changing one side alone would put
    // values in the wrong fields.
    m_nType = ar.ReadU32();
    m_strName = ar.ReadString();
    m_nWidth = ar.ReadU32();
    m_nDecimals = ar.ReadU32();
    m_nFlags = ar.ReadU32();
    m_strDefault = ar.ReadString();
}

void CGmlFeatureCollectionDesc::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(m_arrMembers);
        ar.WriteString(m_strName);
        ar.WriteU32(m_nGeometry);
        ar.WriteString(m_strPrefix);
        ar.WriteString(m_strNamespace);
        ar.WriteString(m_strSchema);
        return;
    }
    // The members come before the collection's own name and must be read even when unwanted, to
    // reach what follows.
    ar.ReadObjectArray(m_arrMembers);
    m_strName = ar.ReadString();
    m_nGeometry = ar.ReadU32();
    m_strPrefix = ar.ReadString();
    m_strNamespace = ar.ReadString();
    m_strSchema = ar.ReadString();
}
