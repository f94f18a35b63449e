// A line of the main instrument as the drawing view reads it before the
// dispatcher: the first byte chooses the device family and the state of the
// link's flags, the second the last command the link sent (GeoCOM requests,
// a search), the rest is the line; then the same bytes as a GSI error reply.
// Nothing is connected: every answer the view sends is only queued.
#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/InstrumentReplyFilter.h"
#include "instruments/CRecepThreadInfo.h"
#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    kst::fuzz::ScratchFolder();
    CKestDoc& doc = EmptiedDocument();
    static CFieldWork* work = new CFieldWork(doc);
    CRecepThreadInfo& link = doc.m_linkInstrument;
    static const std::uint16_t families[] = {0, 1, 2, 3, 12, 10};
    static const char* const commands[] = {
        "%R1Q,2108:", "%R1Q,2107:",   "%R1Q,9019:", "%R1Q,9021:", "%R1Q,6021:",
        "%R1Q,9029:", "%R1Q,17017:2", "C067",       "%R1Q,9052:", ""};
    link.FormatFichier = families[data[0] % 6];
    link.DistanceMode = (data[0] & 0x08) != 0;
    link.ATRFlag = link.LOCKFlag = (data[0] & 0x10) ? 1 : 0;
    link.ContinuOnLock = 0;
    link.CurCommand.Command = commands[data[1] % 10];
    if (data[0] & 0x20) ResetDistanceRetries();
    std::string line(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t before = line.size();
    FilterInstrumentReply(*work, line);
    // A rewritten line is a GSI line of fixed words, never longer than a
    // few of them beyond what came.
    if (line.size() > before + 80) __builtin_trap();
    std::string text;
    std::uint32_t code = 0;
    const std::string reply(reinterpret_cast<const char*>(data) + 2, size - 2);
    LeicaErrorText(*work, reply, &text, &code);
    LeicaErrorText(*work, reply);
    if (text.size() > 200 || work->m_strCommandPrompt.size() > 200) __builtin_trap();
    return 0;
}
