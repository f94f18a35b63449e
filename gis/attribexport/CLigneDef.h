// One line of an attribute-export definition: the key (a block name, a block
// name, "|" and a layer, or "MULTIMEDIA") followed by the exported fields in
// column order. Stored in the definition files as an object of its own class.
#pragma once

#include "platform/archive/Serializable.h"

#include <string>
#include <vector>

class CLigneDef : public platform::Serializable {
    KST_DECLARE_SERIAL(CLigneDef)

public:
    // The element count, then each element as an archive text.
    void Serialize(platform::Archive& ar) override;

    // The block name and the layer of the key, cut at its last "|"; a key
    // without "|" or with it in first place is all block name.
    static void SplitKey(const std::string& key, std::string& block, std::string& layer);
    // What the definition dialog's list shows: the key, a tab, then each
    // field after one space.
    std::string GetListText() const;

    std::vector<std::string> m_arrTexts;
};
