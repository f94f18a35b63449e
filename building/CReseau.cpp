#include "building/CReseau.h"

#include "platform/archive/Archive.h"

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
        ar.ReadObjectArray(members); // constraints
    }
}
