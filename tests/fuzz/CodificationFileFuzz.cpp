// A whole codification file: whatever the bytes, the reader gives back a
// codification or nothing, and the document it reads for keeps its own.
#include "codification/CCodificationFile.h"
#include "tests/codification/CodeFixture.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestCodeDocument doc;
    doc.AddCode("EN PLACE");
    CCodificationContents read;
    const CodificationReadResult result =
        ReadCodification(std::string(reinterpret_cast<const char*>(data), size), doc, read);
    if (result != CodificationReadResult::Read && !read.m_arrCodes.empty()) std::abort();
    if (doc.codes.size() != 1 || doc.codes[0]->m_strCode != "EN PLACE") std::abort();
    return 0;
}
