// A formula as the user or a codification writes it: parsed, evaluated
// twice and as a list; every failure is a status, never a crash.
#include "settings/XFormule.h"
#include "settings/XFormuleContext.h"
#include "settings/XMessageHook.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
struct Record {
    std::string m_strNom = "AB1";
    double m_dHp = 1.5;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (SetXMessageHandler([](unsigned int, const std::string&) { return kIdOk; }), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Record record;
    std::int32_t params[2] = {5, 8};
    XFormuleContext ctx(params, 2, 500.0);
    ctx.m_dico.AddCategory("FTZ", &record);
    ctx.m_dico.AddString("NOM", &Record::m_strNom, 0);
    ctx.m_dico.AddDouble("HP", &Record::m_dHp);
    XFormule f;
    if (f.Parse(ctx, text) == XFormule::kOk) {
        f.Evaluate(ctx);
        f.Evaluate(ctx);
    }
    std::int16_t count = 0;
    ctx.EvaluateList(text, count);
    return 0;
}
