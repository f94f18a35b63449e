// An export model file: anyone may drop any bytes beside the codification.
// A refused file leaves the model as it was; what is read is written again
// and reads back the same.
#include "gis/CShapeExportFilter.h"
#include "platform/archive/Archive.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CShapeExportFilter model;
    model.m_strName = "AVANT";
    try {
        platform::Archive in(std::string(reinterpret_cast<const char*>(data), size));
        if (model.Read(in) != CShapeExportFilter::LoadResult::Ok) {
            if (model.m_strName != "AVANT") __builtin_trap();
            return 0;
        }
    } catch (const std::exception&) {
        if (model.m_strName != "AVANT") __builtin_trap();
        return 0;
    }
    platform::Archive out;
    model.Write(out);
    platform::Archive again(out.Bytes());
    CShapeExportFilter back;
    if (back.Read(again) != CShapeExportFilter::LoadResult::Ok || back.m_arrTables != model.m_arrTables ||
        back.m_arrCodes != model.m_arrCodes || back.m_arrThemes != model.m_arrThemes)
        __builtin_trap();
    return 0;
}
