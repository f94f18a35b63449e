#include "building/CReseau.h"

#include "platform/archive/Archive.h"

#include <cstdio>
#include <vector>

KST_IMPLEMENT_SERIAL(CReseau, "CReseau", 0)

void CReseau::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteCount(0);
        ar.WriteCount(0);
    } else {
        m_strName = ar.ReadString();
        std::vector<std::unique_ptr<platform::Serializable>> members;
        ar.ReadObjectArray(members); // vertices
        std::size_t dropped = members.size();
        ar.ReadObjectArray(members); // constraints
        dropped += members.size();
        // Members of classes the archive knows, but that no network of this
        // version holds: left out, and said so.
        if (dropped > 0)
            std::fprintf(stderr, "kestrane: network %s: %zu members cannot be kept by this version and are left out\n",
                         m_strName.c_str(), dropped);
    }
}
