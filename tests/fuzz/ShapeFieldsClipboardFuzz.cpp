// GIS field descriptions pasted or dropped on the table editor: another
// process may have put any bytes in the private format. Refused data hands
// out nothing; what is read is written again and reads back alike, but for
// the characters of wide texts that the 8-bit form cannot hold.
#include "document/CKestSrvrItem.h"
#include "platform/archive/Archive.h"
#include "settings/CShapeAttributeDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::unique_ptr<CShapeAttributeDesc>> fields;
    std::string error;
    if (!CKestSrvrItem::ReadShapeFields(std::string(reinterpret_cast<const char*>(data), size), fields, error)) {
        if (!fields.empty()) __builtin_trap();
        return 0;
    }
    platform::Archive out;
    out.WriteObjectArray(fields);
    std::vector<std::unique_ptr<CShapeAttributeDesc>> back;
    if (!CKestSrvrItem::ReadShapeFields(out.Bytes(), back, error) || back.size() != fields.size())
        __builtin_trap();
    if (out.UnmappedCharacters() > 0) return 0;
    for (std::size_t i = 0; i < back.size(); ++i)
        if (back[i]->m_strName != fields[i]->m_strName || back[i]->m_strDefault != fields[i]->m_strDefault)
            __builtin_trap();
    return 0;
}
