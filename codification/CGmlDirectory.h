// The GML directory that codification files of versions 27 to 33 carry: a
// feature collection per GML table, each with its members. Nothing uses it
// any more; it is read so that the records after it can be, then dropped.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGmlFeatureMemberDesc : public platform::Serializable {
    KST_DECLARE_SERIAL(CGmlFeatureMemberDesc)

public:
    void Serialize(platform::Archive& ar) override;

    std::uint32_t m_nType = 0;
    std::string m_strName;
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nDecimals = 0;
    std::uint32_t m_nFlags = 0;
    std::string m_strDefault;
};

class CGmlFeatureCollectionDesc : public platform::Serializable {
    KST_DECLARE_SERIAL(CGmlFeatureCollectionDesc)

public:
    void Serialize(platform::Archive& ar) override;

    std::vector<std::unique_ptr<CGmlFeatureMemberDesc>> m_arrMembers;
    std::string m_strName;
    std::uint32_t m_nGeometry = 0;
    std::string m_strPrefix;
    std::string m_strNamespace;
    std::string m_strSchema;
};
