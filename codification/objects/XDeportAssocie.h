// An object hung on an alignment at one of the alignment's offsets (its
// index), or, in the carriers of a hung alignment, the alignment it hangs on
// (index 0). The entry belongs to the list that holds it; the object it names
// is not owned.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>

class XCode;

class XDeportAssocie : public platform::Serializable {
    KST_DECLARE_SERIAL(XDeportAssocie)

public:
    XDeportAssocie() = default;
    XDeportAssocie(std::uint32_t index, XCode* object) : m_nIndex(index), m_pObject(object) {}
    // The index, then the identity the other object's entity record was
    // written under; read, it waits in m_nPendingIdentity for the relinking.
    void Serialize(platform::Archive& ar) override;

    std::uint32_t m_nIndex = 0;
    XCode* m_pObject = nullptr;
    std::uint64_t m_nPendingIdentity = 0;
};
