// An object hung on an alignment at one of the alignment's offsets (its
// index), or, in the carriers of a hung alignment, the alignment it hangs on
// (index 0). The entry belongs to the list that holds it; the object it names
// is not owned.
#pragma once

#include <cstdint>

class XCode;

struct XDeportAssocie {
    std::uint32_t m_nIndex = 0;
    XCode* m_pObject = nullptr;
};
