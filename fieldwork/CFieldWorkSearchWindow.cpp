// The prism search window of the main instrument, as each brand takes it.
#include "fieldwork/CFieldWork.h"

#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"

namespace {

// The same horizontal and vertical keys serve every family, so a range saved for one instrument is
// offered again for another. The defaults given at each read count only while a key holds nothing.
constexpr const char* kHorizontal = ".\\Initialisation\\PlageDeRecherche\\Horizontal";
constexpr const char* kVertical = ".\\Initialisation\\PlageDeRecherche\\Vertical";
constexpr const char* kCentre = ".\\Initialisation\\PlageDeRecherche\\DzCentre";
// The driver line of CMDrecherchePrisme, which the SOKKIA and LEICA drivers
// read as their search mode.
constexpr int kLineRecherchePrisme = 104;
constexpr int kToolRecall = 102;
constexpr int kToolModeSearchCentre = 4;

// The last four digits of a value written on at least four.
std::string FourDigits(int value) {
    // Three zeros in front guarantee four characters even for a single digit: 7 gives "0007", and
    // 50 gives "00050", cut to "0050". A value above 9999 loses its leading digits.
    const std::string text = platform::text::Format("000%d", value);
    return text.substr(text.size() - 4);
}

} // namespace

void CFieldWork::OnPlageRecherche() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    // A driver without this command line has no search window to set, so nothing is asked. The
    // line is only tested here; the text sent is built below.
    if (link.Command("CMDplageRecherche").empty()) return;
    SearchWindow window;
    window.family = link.FormatFichier;
    // Without a dialog attached this counts as a cancel.
    const auto ask = [this, &window] { return searchWindowDialog && searchWindowDialog(window); };
    const auto store = [&window] {
        WriteKeyLong(kHorizontal, window.horizontal);
        WriteKeyLong(kVertical, window.vertical);
    };
    switch (link.FormatFichier) {
    case links::kFamilyTopcon:
        window.horizontal = static_cast<int>(settings::ReadSectionLong(kHorizontal, 10));
        window.vertical = static_cast<int>(settings::ReadSectionLong(kVertical, 5));
        if (!ask() || window.horizontal <= 0 || window.vertical <= 0) return;
        // The vertical range goes first, each on four digits: the defaults 5 and 10 give
        // "ZC400050010" before the tail.
        link.SendCommandStr("ZC4" + FourDigits(window.vertical) + FourDigits(window.horizontal) +
                            "g0#BCC#0x3H0xDH0xAH");
        store();
        return;
    case links::kFamilySokkia:
    case links::kFamilyLeica: {
        window.horizontal = static_cast<int>(settings::ReadSectionLong(kHorizontal, 80));
        window.vertical = static_cast<int>(settings::ReadSectionLong(kVertical, 50));
        window.mode = link.Command(kLineRecherchePrisme);
        if (!ask()) return;
        // The mode is written back before the ranges are checked, so a confirmed mode is kept even
        // when a range of zero or less stops the rest.
        link.Command(kLineRecherchePrisme) = window.mode;
        if (window.horizontal <= 0 || window.vertical <= 0) return;
        if (link.FormatFichier == links::kFamilySokkia)
            link.SendCommandStr(platform::text::Format("*/PA %d,1,%d,%d0xDH0xAH",
                                                       window.mode == "POWERSEARCH" ? 2 : 1, window.horizontal,
                                                       window.vertical));
        store();
        return;
    }
    case links::kFamilyGeotronics:
        window.horizontal = static_cast<int>(settings::ReadSectionLong(kHorizontal, 100));
        window.vertical = static_cast<int>(settings::ReadSectionLong(kVertical, 100));
        window.centre = static_cast<int>(settings::ReadSectionLong(kCentre, 100));
        // Confirming only decides whether the ranges are saved. The prompt and the tool below
        // follow even after a cancel, and no command is sent from here.
        if (ask() && window.horizontal > 0 && window.vertical > 0 && window.centre > 0) {
            store();
            WriteKeyLong(kCentre, window.centre);
        }
        {
            const std::string prompt = GetString(57748);
            TextToSpeech(prompt.c_str());
            m_strCommandPrompt = prompt;
            SlatevMsg("%s", prompt.c_str());
        }
        // The click of that tool centres the search sector.
        if (selectTool) selectTool(kToolRecall, kToolModeSearchCentre);
        return;
    default:
        return;
    }
}
