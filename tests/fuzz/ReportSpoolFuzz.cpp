// The spool reader of the pagination: values records, format records and
// markers of any shape are read without reading past what they hold.
#include "platform/print/PrintDevice.h"
#include "reports/engine/XReport.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A model with a text, a number and a break variable.
std::string ModelPath() {
    static const std::string path = [] {
        XReportModel m;
        auto& footer = m.m_sections.emplace_back();
        footer.Code = 200;
        footer.Height = 300;
        footer.SetBreakCondition("ESSAI.CODE");
        auto& detail = m.m_sections.emplace_back();
        detail.Code = 50;
        detail.Height = 250;
        for (const char* ref : {"<ESSAI.POINT>", "<[somme]ESSAI.VALEUR>", "<Page>"}) {
            auto v = std::make_unique<XPageVar>();
            v->m_Text = ref;
            v->m_Rect = {0, 0, 1000, 200};
            detail.m_objects.push_back(std::move(v));
        }
        const std::string file = kst::fuzz::ScratchFolder() + "/spool.cnt";
        std::string error;
        m.Save(file, error);
        platform::print::PrintSystem system;
        system.defaultPrinter = [] {
            return std::optional<platform::print::PrinterChoice>(platform::print::PrinterChoice{});
        };
        system.open = [](const platform::print::PrinterChoice&) {
            return std::unique_ptr<platform::print::PrintDevice>(
                std::make_unique<platform::print::RecordingDevice>(
                    platform::print::RecordingDevice::LaserA4(), false,
                    std::make_shared<platform::print::RecordingDevice::Log>()));
        };
        platform::print::SetPrintSystem(system);
        return file;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string model = ModelPath();
    static XReport report(model, "fuzz", 0);
    if (!report.IsValid()) return 0;
    const std::string path = kst::fuzz::PutFile(data, size, "rptfuzz");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    XReport::CheckSpool(report, f);
    std::fclose(f);
    return 0;
}
