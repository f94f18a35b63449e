// What a Hi-Target receiver answers: arbitrary reply bytes, searched for each
// answer tag, copied into the records, read as a file entry and masked for
// the trace.
#include "instruments/HiTargetRecords.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    CHiTargetGPRSParameters gprs;
    CHiTargetAPNUsernamePassword apn;
    CHiTargetReceiverMainframeParameters mainframe;
    CMotherboardConfigurationInfo work;
    CRawFileInformation file;
    for (const char* code : {"GC", "GA", "VC", "IB", "FC", "FM", "KB"}) {
        const auto p = FindHiTargetAnswer(reply, code);
        if (p && *p + 4 >= size) __builtin_trap();
    }
    IsHiTargetAnswerWhole(reply, "$$GC");
    CopyHiTargetAnswer(reply, "GC", gprs.bytes.data(), gprs.kSize);
    CopyHiTargetAnswer(reply, "GC", gprs.bytes.data(), gprs.kShortSize);
    CopyHiTargetAnswer(reply, "GA", apn.bytes.data(), apn.kSize);
    CopyHiTargetAnswer(reply, "VC", mainframe.bytes.data(), mainframe.kSize);
    CopyHiTargetAnswer(reply, "IB", work.bytes.data(), work.kSize);
    CopyHiTargetAnswer(reply, "FC", file.bytes.data(), file.kSize);
    CHiTargetFileEntry entry;
    if (ReadHiTargetFileEntry(reply, entry)) {
        if (entry.name.size() > 8 || entry.extension.size() > 3) __builtin_trap();
        FormatHiTargetFileEntry(entry);
    }
    MaskHiTargetSecrets(std::string(reply));
    return 0;
}
