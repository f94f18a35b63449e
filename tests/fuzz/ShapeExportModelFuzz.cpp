// An export model file: anyone may drop any bytes beside the codification.
// A refused file leaves the model as it was; what is read is written again
// and reads back the same, but for the characters of wide texts that the
// 8-bit form it is written in cannot hold.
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
    if (back.Read(again) != CShapeExportFilter::LoadResult::Ok) __builtin_trap();
    if (out.UnmappedCharacters() == 0
            ? back.m_arrTables != model.m_arrTables || back.m_arrCodes != model.m_arrCodes ||
                  back.m_arrThemes != model.m_arrThemes
            : back.m_arrTables.size() != model.m_arrTables.size() ||
                  back.m_arrCodes.size() != model.m_arrCodes.size() ||
                  back.m_arrThemes.size() != model.m_arrThemes.size())
        __builtin_trap();
    return 0;
}
