// The reading around an IFC import: the check of a model file before the
// converter gets it, and the converter's shapes text read back. A damaged
// input raises the reader's error, nothing else; what is read is whole.
#include "platform/ifc/IfcGeometry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const platform::ifc::StepSummary summary = platform::ifc::CheckStepFile(bytes);
        if (summary.schema.empty() || summary.instances > size) std::abort();
    } catch (const platform::ifc::IfcError&) {
    }
    try {
        const platform::ifc::Model model = platform::ifc::ReadGeometryText(bytes);
        for (const platform::ifc::Product& product : model.products) {
            if (product.ifcClass.empty()) std::abort();
            for (const auto& polyline : product.polylines)
                if (polyline.size() < 2) std::abort();
            for (const auto& face : product.faces)
                for (const auto& p : face)
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
        }
        // What was read writes back to the same shapes.
        if (platform::ifc::ReadGeometryText(platform::ifc::WriteGeometryText(model)).products.size() !=
            model.products.size())
            std::abort();
    } catch (const platform::ifc::IfcError&) {
    }
    return 0;
}
