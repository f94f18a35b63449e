// The pagination: pages composed from the spool, printed through the print
// job or shown one at a time in the preview with a page index.
#include "reports/engine/XPrinter.h"
#include "reports/engine/XReport.h"

#include <algorithm>
#include <cstring>

namespace {

// The code tells the role of a section: 50 to 99 are details, 100 to 155 the headers of group
// level code - 100, 200 to 255 the footers of the same levels, and 9 the filler used by
// DrawPageBottom.
bool IsDetail(int code) {
    return code >= 50 && code <= 99;
}

bool ReadU16(std::FILE* f, unsigned& v) {
    unsigned char b[2];
    if (std::fread(b, 1, 2, f) != 2) return false;
    v = b[0] | (b[1] << 8);
    return true;
}

template <class T> void Put(std::vector<unsigned char>& out, T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

// Cursor over a record read in memory.
struct Cursor {
    const std::vector<unsigned char>& bytes;
    std::size_t pos = 0;
    bool Take(void* out, std::size_t n) {
        // pos does not pass the size, so this subtraction cannot wrap, whereas pos + n could. A
        // refused Take leaves out and pos as they were.
        if (n > bytes.size() - pos) return false;
        std::memcpy(out, bytes.data() + pos, n);
        pos += n;
        return true;
    }
    template <class T> bool Get(T& v) { return Take(&v, sizeof(T)); }
};

// One typed value entry (after its number); false on damage.
bool ReadEntryValue(Cursor& c, XReportValue& value) {
    std::uint8_t type = 0;
    if (!c.Get(type)) return false;
    XReportValue v;
    if (type == 5) {
        std::uint16_t n = 0;
        // n counts the closing zero byte: "AB" is stored with n = 3, two characters are kept and
        // pos moves on by 3. The lower limit keeps n - 1 from going below zero.
        if (!c.Get(n) || n < 1 || n > c.bytes.size() - c.pos) return false;
        v.m_nType = 5;
        v.m_strText.assign(reinterpret_cast<const char*>(c.bytes.data() + c.pos), n - 1);
        c.pos += n;
        if (v.m_strText.find('\0') != std::string::npos) return false;
    } else {
        const std::size_t n = ReportValueSize(type);
        if (n == 0 || !c.Take(v.m_data.raw, n)) return false;
        v.m_nType = type;
    }
    value = std::move(v);
    return true;
}

} // namespace

// ---- Reading the spool -----------------------------------------------------

int XReport::PeekByte(std::FILE* f) {
    const int c = std::fgetc(f);
    if (c != EOF) std::ungetc(c, f);
    return c;
}

// Steps over the marker byte the caller has peeked, then reads a length and the text. The peeking
// methods pass apply as false, to get past the record without touching m_state. An empty record
// clears the format, and of 40 bytes at most 39 are kept.
bool XReport::ReadFormatRecord(std::FILE* f, bool apply) {
    std::fgetc(f);
    unsigned n = 0;
    if (!ReadU16(f, n) || n > 40) return false;
    char text[41] = {};
    if (n && std::fread(text, 1, n, f) != n) return false;
    if (apply) m_state.format = n == 0 ? std::string() : std::string(text, strnlen(text, std::min(n, 39u)));
    return true;
}

// The body is read in one piece, so the spool stands after the record even if an entry is refused;
// false means only that the record was cut short. Entry numbers count from 1: number 3 fills
// m_variables[2], and 0 ends the list.
bool XReport::ReadValuesRecord(std::FILE* f) {
    std::fgetc(f);
    unsigned length = 0;
    if (!ReadU16(f, length)) return false;
    std::vector<unsigned char> body(length);
    if (length && std::fread(body.data(), 1, length, f) != length) return false;
    Cursor c{body};
    for (;;) {
        std::uint16_t num = 0;
        if (!c.Get(num) || num == 0) break;
        if (num > m_variables.size()) break; // the record's length still ends it
        XReportValue value;
        if (!ReadEntryValue(c, value)) break;
        m_variables[num - 1]->LastValue = std::move(value);
    }
    return true;
}

bool XReport::SkipValuesRecord(std::FILE* f) {
    std::fgetc(f);
    unsigned length = 0;
    return ReadU16(f, length) && std::fseek(f, length, SEEK_CUR) == 0;
}

void XReport::ConsumeMarkers() {
    for (;;) {
        const int c = PeekByte(m_in);
        if (c == kSpoolContinuation) {
            std::fgetc(m_in);
            // The same marker opens and closes a continuation, so it must be applied once for each
            // time it is passed.
            m_state.continuation = !m_state.continuation;
        } else if (c == kSpoolFormat) {
            if (!ReadFormatRecord(m_in, true)) return;
        } else {
            return;
        }
    }
}

// Must run before a section is drawn, or its objects would show the values of the one before. It
// stops at the first byte that is neither a marker nor a values record, or at a record it cannot
// read.
void XReport::ConsumeValues() {
    for (;;) {
        ConsumeMarkers();
        if (PeekByte(m_in) != kSpoolValues || !ReadValuesRecord(m_in)) return;
    }
}

// Looks ahead without a trace: formats are not applied, values are skipped and the position is put
// back. It returns 0 at the end of the file or on a damaged record.
int XReport::PeekNextCode() {
    const long at = std::ftell(m_in);
    int code = 0;
    for (;;) {
        const int c = PeekByte(m_in);
        if (c == EOF) break;
        if (c == kSpoolContinuation) {
            std::fgetc(m_in);
        } else if (c == kSpoolFormat) {
            if (!ReadFormatRecord(m_in, false)) break;
        } else if (c == kSpoolValues) {
            if (!SkipValuesRecord(m_in)) break;
        } else {
            code = c;
            break;
        }
    }
    std::fseek(m_in, at, SEEK_SET);
    return code;
}

// Unlike PeekNextCode, it passes over group headers and footers until it meets a detail, so that
// SpaceNeeded can count the detail that follows a header. It returns 0 if none is left.
int XReport::PeekNextDetailCode() {
    const long at = std::ftell(m_in);
    int code = 0;
    for (;;) {
        const int c = PeekByte(m_in);
        if (c == EOF || c == kSpoolEnd) break;
        if (c == kSpoolFormat) {
            if (!ReadFormatRecord(m_in, false)) break;
        } else if (c == kSpoolValues) {
            if (!SkipValuesRecord(m_in)) break;
        } else {
            std::fgetc(m_in);
            if (IsDetail(c)) {
                code = c;
                break;
            }
        }
    }
    std::fseek(m_in, at, SEEK_SET);
    return code;
}

// Walks from the present position to the end marker; meeting the end of the file first is a
// failure. It loads formats and values on the way, which OpenForReading clears before a pass. The
// guard gives up after 1 << 24 = 16777216 steps.
bool XReport::CheckSpool(XReport& report, std::FILE* spool) {
    int guard = 0;
    for (;;) {
        const int c = report.PeekByte(spool);
        if (c == EOF) return false;
        if (c == kSpoolEnd) return true;
        if (c == kSpoolFormat) {
            if (!report.ReadFormatRecord(spool, true)) return false;
        } else if (c == kSpoolValues) {
            if (!report.ReadValuesRecord(spool)) return false;
        } else {
            std::fgetc(spool);
        }
        if (++guard > (1 << 24)) return false;
    }
}

// ---- Composing pages -------------------------------------------------------

void XReport::ResetAggregate(XSectionVariable& v) {
    // A minimum or maximum starts far out so that the first detail replaces it: for a maximum over
    // 3 and 7, -1e12 becomes 3, then 7.
    v.ValSynthese = v.Operateur == kOpMin ? 1e12 : v.Operateur == kOpMax ? -1e12 : 0;
}

void XReport::ResetAggregates() {
    for (auto& vars : m_sectionVars)
        for (auto& v : vars)
            ResetAggregate(v);
}

bool XReport::OpenForReading() {
    if (m_in) std::fclose(m_in);
    m_in = std::fopen(m_strSpoolPath.c_str(), "rb");
    if (!m_in) return false;
    // Set before ConsumeValues runs below, because the markers read there already change the
    // format and the continuation.
    m_state = PageState();
    m_state.remaining = m_nTotalHeight;
    m_state.newPages = m_nNewPages;
    ResetAggregates();
    // Each pass starts with no value: the values records give them back.
    for (auto& v : m_variables)
        v->LastValue.Clear();
    // A header is drawn before the values that follow it, so the first
    // page's would show none (its "<DOSSIER.DOSSIER>" as it stands in the
    // model): it takes the values the report opened with.
    ConsumeValues();
    m_nFiller = SectionHeight(9);
    return true;
}

// Draws one section at the present height and moves down by its own. With an empty band nothing is
// drawn, yet the room and the aggregates change just the same, which lets GoToPage compose pages
// unseen. A code the model lacks counts as done and takes no room.
bool XReport::DrawSection(int code, XReportDC& dc, const XReportRect& band, bool graphics, bool text) {
    const int index = SectionIndex(code);
    if (index < 0) return true;
    const XReportSection& s = m_model.m_sections[static_cast<std::size_t>(index)];
    // The room already used gives the place: with a page height of 10000, 7500 left and a top
    // offset of 250, y is 2750. Objects keep positions relative to their section, and the window
    // origin shifts them.
    const int y = m_nTopOffset + m_nPageHeight - m_nRoomLeft;
    dc.SetWindowOrigin(-m_nHOffset, -(m_nVOffset + y));
    auto& vars = m_sectionVars[static_cast<std::size_t>(index)];
    const auto& objectVars = m_objectVars[static_cast<std::size_t>(index)];
    if (!band.IsEmpty()) {
        // An object's aggregate is bound only while the object draws.
        XReportValue aggregate;
        for (std::size_t k = 0; k < s.m_objects.size(); ++k) {
            XPageGeneric& object = *s.m_objects[k];
            const int vi = k < objectVars.size() ? objectVars[k] : -1;
            std::string savedFormat;
            bool formatSet = false;
            if (vi >= 0) {
                XSectionVariable& sv = vars[static_cast<std::size_t>(vi)];
                const XReportValue* value = nullptr;
                if (sv.Operateur != kOpNone) {
                    aggregate.SetDouble(sv.ValSynthese);
                    value = &aggregate;
                } else if (sv.PVarDet) {
                    // A name without a dot is looked up afresh at this point; one with a dot shows
                    // what the values records left in LastValue.
                    if (sv.PVarDet->Name.find('.') == std::string::npos)
                        LookupReportValue(sv.PVarDet->Name, sv.PVarDet->LastValue);
                    value = &sv.PVarDet->LastValue;
                }
                object.BindValue(value);
                // The format from the spool is lent to a number whose object has none of its own,
                // and taken back after drawing so that the model is unchanged.
                if (value && value->IsNumber() && object.GetFormat().empty() && !m_state.format.empty()) {
                    savedFormat = object.GetFormat();
                    object.SetFormat(m_state.format);
                    formatSet = true;
                }
            }
            object.SetContinuation(IsDetail(code) && m_state.continuation);
            const bool wanted = (graphics && object.IsGraphic()) || (text && object.IsText());
            XReportRect r = object.GetRect().Normalized();
            // An object whose rectangle is empty, as a line without height may be, is drawn
            // whatever the band, since the intersection test could miss it.
            const bool empty = r.IsEmpty();
            r.left += m_nHOffset, r.right += m_nHOffset;
            r.top += m_nVOffset + y, r.bottom += m_nVOffset + y;
            if (wanted && (empty || r.Intersects(band))) object.Draw(dc, 0);
            object.BindValue(nullptr);
            object.SetContinuation(false);
            if (formatSet) object.SetFormat(savedFormat);
            if (m_bPrinting && !XPrinter::PrintAbortProc()) return false;
        }
    }
    m_nRoomLeft -= s.Height;
    // A detail enters the aggregates of all sections after it is drawn, so a total shown inside
    // the detail does not include it yet. A continuation adds nothing, or the same values would
    // count twice.
    if (IsDetail(code) && !m_state.continuation) {
        for (auto& sectionVars : m_sectionVars) {
            for (auto& sv : sectionVars) {
                if (sv.Operateur == kOpNone || !sv.PVarDet) continue;
                const double v = sv.PVarDet->LastValue.AsDouble();
                if (sv.Operateur == kOpMin)
                    sv.ValSynthese = std::min(sv.ValSynthese, v);
                else if (sv.Operateur == kOpMax)
                    sv.ValSynthese = std::max(sv.ValSynthese, v);
                else
                    sv.ValSynthese += v;
            }
        }
    }
    // The totals of a footer start again once it has been drawn, also when DrawPage adds the
    // footer at the foot of a page.
    if (code >= 200 && code <= 255)
        for (auto& sv : vars)
            ResetAggregate(sv);
    return true;
}

bool XReport::DrawNextSection(XReportDC& dc, const XReportRect& band, bool graphics, bool text) {
    ConsumeValues();
    const int code = std::fgetc(m_in);
    const XReportSection* s = code > 0 ? Section(code) : nullptr;
    if (!s) return false;
    if (!DrawSection(code, dc, band, graphics, text)) return false;
    // Only sections taken from the spool reduce the remaining height; page headers, repeated group
    // headers and fillers go straight to DrawSection and leave it alone.
    m_state.remaining -= s->Height;
    if (s->bPrintOnNewPage) --m_state.newPages;
    return true;
}

// The room that must be free before section c may start. With C = 0 and D = 1, header 101 asks for
// itself, the next detail and footers 201 and 200, so that it is not left alone at the foot of a
// page. A detail asks for itself and the carried footers, a carried footer for itself and those of
// the outer levels down to C.
int XReport::SpaceNeeded(int c) {
    const int C = m_nCarried, D = m_nDeepest;
    auto footers = [&](int from) {
        int h = 0;
        for (int l = from; l >= C; --l)
            h += SectionHeight(200 + l);
        return h;
    };
    if (c >= 100 && c <= 155 && c - 100 >= C) {
        int h = 0;
        for (int l = c - 100; l <= D; ++l)
            h += SectionHeight(100 + l);
        h += SectionHeight(PeekNextDetailCode());
        if (C <= D) h += footers(D);
        return h;
    }
    if (IsDetail(c)) return SectionHeight(c) + (C <= D ? footers(D) : 0);
    if (c >= 200 && c <= 255 && c - 200 >= C) return footers(c - 200);
    return SectionHeight(c);
}

// A break asked for by the very next section is met by the page about to start, so only a second
// one counts.
bool XReport::MoreBreaks(int nextCode) {
    const XReportSection* s = Section(nextCode);
    return s && s->bPrintOnNewPage ? m_state.newPages > 1 : m_state.newPages > 0;
}

// Also chooses the header and footer that the page will use, so it must run before page 1 is
// drawn. Index 0 serves the first page, 1 a middle one and 2 the last; a single page takes header
// 0 and footer 2.
bool XReport::IsSinglePage() {
    m_nCurHeader = m_header[0];
    m_nCurFooter = m_footer[0];
    if (MoreBreaks(PeekNextCode())) return false;
    if (SectionHeight(m_footer[2]) + SectionHeight(m_header[0]) + m_state.remaining > m_nPageHeight)
        return false;
    m_nCurHeader = m_header[0];
    m_nCurFooter = m_footer[2];
    return true;
}

bool XReport::IsLastPage() {
    m_nCurHeader = m_header[1];
    m_nCurFooter = m_footer[1];
    if (MoreBreaks(PeekNextCode())) return false;
    // DrawPageTop will repeat the headers of the groups still open, so they need room too: from
    // level 0 to 1, these are sections 100 and 101.
    long long r = 0;
    for (int l = m_nCarried; l <= m_state.groupLevel; ++l)
        r += SectionHeight(100 + l);
    if (SectionHeight(m_header[2]) + SectionHeight(m_footer[2]) + m_state.remaining + r > m_nPageHeight)
        return false;
    m_nCurHeader = m_header[2];
    m_nCurFooter = m_footer[2];
    return true;
}

bool XReport::DrawPageTop(XReportDC& dc, const XReportRect& band, bool graphics, bool text) {
    if (!DrawSection(m_nCurHeader, dc, band, graphics, text)) return false;
    // Read after the page header and before the repeated group headers, which thus show the values
    // of the section about to follow.
    ConsumeValues();
    for (int l = m_nCarried; l <= m_state.groupLevel; ++l)
        if (!DrawSection(100 + l, dc, band, graphics, text)) return false;
    return true;
}

bool XReport::DrawPageBottom(XReportDC& dc, const XReportRect& band, bool graphics, bool text) {
    const int footer = SectionHeight(m_nCurFooter);
    if (m_nFiller > 0 && footer > 0) {
        // With 2600 left, a footer of 500 and a filler of 250, n is 2100 / 250 = 8. The footer
        // comes right after the fillers, and 100 stay free below it.
        const int n = (m_nRoomLeft - footer) / m_nFiller;
        for (int i = 0; i < n; ++i)
            if (!DrawSection(9, dc, band, graphics, text)) return false;
    } else {
        m_nRoomLeft = footer;
    }
    return DrawSection(m_nCurFooter, dc, band, graphics, text);
}

bool XReport::DrawPage(XReportDC& dc, const XReportRect& band, bool graphics, bool text) {
    if (!DrawPageTop(dc, band, graphics, text)) return false;
    // The first section is drawn without asking for room. A section taller than the page, or one
    // that asks for a new page, would otherwise be refused on page after page.
    if (!DrawNextSection(dc, band, graphics, text)) return false;
    const int footer = SectionHeight(m_nCurFooter);
    while (m_state.remaining > 0) {
        const int c = PeekNextCode();
        const XReportSection* s = Section(c);
        if (!s || s->bPrintOnNewPage) break;
        if (footer + SpaceNeeded(c) > m_nRoomLeft) break;
        ConsumeValues();
        if (!DrawNextSection(dc, band, graphics, text)) return false;
    }
    const int c = PeekNextCode();
    // The groups still open at the break: before a detail, all levels down to m_nDeepest; before
    // header 102, levels 0 and 1, as 102 - 101 = 1; before anything else, none. Their carried
    // footers are drawn here, deepest first, and DrawPageTop repeats the headers on the next page.
    m_state.groupLevel = IsDetail(c) ? m_nDeepest : (c >= 100 && c <= 155) ? c - 101 : -1;
    for (int l = m_state.groupLevel; l >= m_nCarried; --l)
        if (!DrawSection(200 + l, dc, band, graphics, text)) return false;
    return DrawPageBottom(dc, band, graphics, text);
}

bool XReport::DrawLastPage(XReportDC& dc, const XReportRect& band, bool graphics, bool text) {
    if (!DrawPageTop(dc, band, graphics, text)) return false;
    // Room is not tested, because IsSinglePage or IsLastPage has already found that the rest fits.
    // Group footers come from the spool here, so none are added.
    while (PeekNextCode() != 0) {
        ConsumeValues();
        if (!DrawNextSection(dc, band, graphics, text)) return false;
    }
    return DrawPageBottom(dc, band, graphics, text);
}

void XReport::SavePageStart() {
    for (auto& v : m_variables)
        v->Photo_LastValue = v->LastValue;
    for (auto& vars : m_sectionVars)
        for (auto& sv : vars)
            sv.Photo_ValSynthese = sv.ValSynthese;
    // The position goes into m_state before the copy, because RestorePageStart seeks to the one
    // held in m_saved.
    m_state.position = std::ftell(m_in);
    m_saved = m_state;
}

// A page is composed again for each band. Without going back, a page of 3 bands would add its
// details 3 times to the totals and read on in the spool.
void XReport::RestorePageStart() {
    for (auto& v : m_variables)
        v->LastValue = v->Photo_LastValue;
    for (auto& vars : m_sectionVars)
        for (auto& sv : vars)
            sv.ValSynthese = sv.Photo_ValSynthese;
    m_state = m_saved;
    std::fseek(m_in, m_state.position, SEEK_SET);
}

// ---- Printing --------------------------------------------------------------

bool XReport::PrintPages(XPrinter& printer) {
    if (!OpenForReading()) return false;
    m_nPageHeight = printer.m_printable[1];
    m_nTopOffset = printer.m_margins[1];
    m_nVOffset = m_nHOffset = 0;
    m_nPage = 0;
    auto drawPage = [&](bool last) {
        ++m_nPage;
        m_dicoPage = m_nPage;
        if (!printer.StartPage()) return false;
        SavePageStart();
        XReportRect band;
        while (printer.NextBand(band)) {
            m_nRoomLeft = m_nPageHeight;
            RestorePageStart();
            XReportDC* dc = printer.DC();
            if (!dc || !(last ? DrawLastPage(*dc, band, true, true) : DrawPage(*dc, band, true, true)))
                return false;
        }
        printer.EndPage();
        return true;
    };
    if (!IsSinglePage()) {
        for (;;) {
            if ((m_nPage + 1) % 10 == 0) {
                // A long report reaches the printer in documents of ten pages.
                printer.EndDocument();
                if (!printer.StartDocument()) return false;
            }
            if (!drawPage(false)) return false;
            // Asked once the page is drawn, when m_state stands at the start of the next one.
            // Whatever the answer, it sets the header and footer for that next page.
            if (IsLastPage()) break;
        }
    }
    return drawPage(true);
}

bool XReport::PrintReport() {
    m_bPrinting = true;
    XPrinter printer(m_strTitle);
    XPrinterChanges changes;
    changes.fields = kDmOrientation | kDmCopies;
    changes.portrait = m_model.m_header.m_Orientation > 0;
    const bool deviceCopies = m_nCopies > 1 && !m_bManualCopies && printer.SupportsCopyCount();
    changes.copies = deviceCopies ? m_nCopies : 1;
    if (!printer.SetupPrinterDC(changes, m_nPrinterPrompt > 0 ? 1 : 2)) {
        m_bPrinting = false;
        return true;
    }
    bool ok = true;
    // For 3 copies, either the printer is asked for 3 and one pass is made, or it is asked for 1
    // and the whole report is printed in 3 passes.
    const int passes = m_nCopies > 1 && !deviceCopies ? m_nCopies : 1;
    for (int i = 0; ok && i < passes; ++i)
        ok = PrintPages(printer);
    if (m_in) std::fclose(m_in);
    m_in = nullptr;
    m_bPrinting = false;
    return ok;
}

// ---- Preview ---------------------------------------------------------------

bool XReport::OpenPreview() {
    if (!OpenForReading()) return false;
    m_pageIndex.assign(1, 0);
    if (m_pages) std::fclose(m_pages);
    m_pages = nullptr;
    if (!m_strPagePath.empty()) std::remove(m_strPagePath.c_str());
    m_strPagePath = MakeReportTempFile("pho", &m_pages);
    if (!m_pages) return false;
    {
        XPrinter printer(m_strTitle);
        XPrinterChanges changes;
        changes.fields = kDmOrientation;
        changes.portrait = m_model.m_header.m_Orientation > 0;
        printer.SetupPrinterDC(changes, 2);
        m_nRealWidth = printer.m_printable[0];
        m_nRealHeight = printer.m_printable[1];
    }
    // A height of 0 lets the first SetPreviewPageHeight see a change, and page 0 makes
    // WritePageRecord store the start of page 1.
    m_nPageHeight = 0;
    m_nPage = 0;
    m_bLastPageSeen = false;
    if (!WritePageRecord()) return false;
    m_nPage = 1;
    return true;
}

// Stores the state reached after page m_nPage, which is where the next page starts. ReadPageRecord
// must take the same fields with the same types in the same order. The aggregates carry neither
// count nor name, so both methods rely on an unchanged m_sectionVars.
bool XReport::WritePageRecord() {
    std::vector<unsigned char> out{0xFF};
    Put<std::int16_t>(out, static_cast<std::int16_t>(m_nPageHeight));
    Put<std::int16_t>(out, static_cast<std::int16_t>(m_state.continuation));
    Put<std::int16_t>(out, static_cast<std::int16_t>(m_state.format.size() + 1));
    out.insert(out.end(), m_state.format.begin(), m_state.format.end());
    out.push_back(0);
    Put<std::int16_t>(out, static_cast<std::int16_t>(m_state.newPages));
    Put<std::int32_t>(out, static_cast<std::int32_t>(m_state.remaining));
    Put<std::int16_t>(out, static_cast<std::int16_t>(m_state.groupLevel));
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(std::ftell(m_in)));
    for (const auto& vars : m_sectionVars)
        for (const auto& sv : vars)
            Put<double>(out, sv.ValSynthese);
    for (const auto& v : m_variables) {
        // Variables without a value are left out; ReadPageRecord clears them all first, so they
        // come back empty. Num must be the place in m_variables counted from 1.
        if (!v->LastValue.HasValue()) continue;
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(v->Num));
        out.push_back(static_cast<unsigned char>(v->LastValue.m_nType));
        if (v->LastValue.m_nType == 5) {
            Put<std::uint16_t>(out, static_cast<std::uint16_t>(v->LastValue.m_strText.size() + 1));
            out.insert(out.end(), v->LastValue.m_strText.begin(), v->LastValue.m_strText.end());
            out.push_back(0);
        } else {
            out.insert(out.end(), v->LastValue.m_data.raw,
                       v->LastValue.m_data.raw + v->LastValue.SpoolSize());
        }
    }
    Put<std::uint16_t>(out, 0);
    // Records are added at the end. The seek is also needed because C wants one between a read and
    // a write on the same stream.
    if (std::fseek(m_pages, 0, SEEK_END) != 0) return false;
    const long at = std::ftell(m_pages);
    if (std::fwrite(out.data(), 1, out.size(), m_pages) != out.size() || std::fflush(m_pages) != 0)
        return false;
    // The record of page + 1, prefixed by its length so that it reads back
    // in one piece.
    if (m_pageIndex.size() < static_cast<std::size_t>(m_nPage) + 2)
        m_pageIndex.resize(static_cast<std::size_t>(m_nPage) + 2, 0);
    m_pageIndex[static_cast<std::size_t>(m_nPage) + 1] = at;
    m_pageLengths.resize(m_pageIndex.size(), 0);
    m_pageLengths[static_cast<std::size_t>(m_nPage) + 1] = out.size();
    return true;
}

bool XReport::ReadPageRecord() {
    if (m_nPage < 1 || static_cast<std::size_t>(m_nPage) >= m_pageIndex.size()) return false;
    const std::size_t length = m_pageLengths[static_cast<std::size_t>(m_nPage)];
    std::vector<unsigned char> bytes(length);
    if (std::fseek(m_pages, m_pageIndex[static_cast<std::size_t>(m_nPage)], SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, length, m_pages) != length)
        return false;
    Cursor c{bytes};
    std::uint8_t mark = 0;
    std::int16_t height = 0, continuation = 0, n = 0, newPages = 0, level = 0;
    std::int32_t remaining = 0;
    std::uint32_t position = 0;
    if (!c.Get(mark) || mark != 0xFF || !c.Get(height) || !c.Get(continuation) || !c.Get(n) || n < 1 ||
        static_cast<std::size_t>(n) > bytes.size() - c.pos)
        return false;
    std::string format(reinterpret_cast<const char*>(bytes.data() + c.pos), static_cast<std::size_t>(n) - 1);
    c.pos += static_cast<std::size_t>(n);
    if (!c.Get(newPages) || !c.Get(remaining) || !c.Get(level) || !c.Get(position)) return false;
    for (auto& vars : m_sectionVars)
        for (auto& sv : vars)
            if (!c.Get(sv.ValSynthese)) return false;
    for (auto& v : m_variables)
        v->LastValue.Clear();
    for (;;) {
        std::uint16_t num = 0;
        if (!c.Get(num) || num == 0 || num > m_variables.size()) break;
        if (!ReadEntryValue(c, m_variables[num - 1]->LastValue)) break;
    }
    m_state.continuation = continuation;
    m_state.format = format;
    m_state.newPages = newPages;
    m_state.remaining = remaining;
    m_state.groupLevel = level;
    m_state.position = static_cast<long>(position);
    return std::fseek(m_in, m_state.position, SEEK_SET) == 0;
}

void XReport::SetPreviewPageHeight(int clientHeight) {
    const int h = m_bRealPage ? m_nRealHeight : clientHeight - 100;
    if (h == m_nPageHeight) return;
    m_nPageHeight = h;
    // Page breaks depend on the height, so the records from page 2 on no longer hold. The start of
    // page 1 does not depend on it: size 2 keeps the unused slot 0 and page 1.
    if (m_pageIndex.size() > 2) {
        m_pageIndex.resize(2);
        m_pageLengths.resize(2);
    }
    m_nPage = 1;
    m_bLastPageSeen = false;
}

bool XReport::ComposePreviewPage(XReportDC& dc, const XReportRect& band) {
    if (!ReadPageRecord()) return false;
    m_dicoPage = m_nPage;
    const bool last = m_nPage == 1 ? IsSinglePage() : IsLastPage();
    m_nRoomLeft = m_nPageHeight;
    if (last) {
        m_bLastPageSeen = true;
        m_nLastPage = m_nPage;
        return DrawLastPage(dc, band, true, true);
    }
    if (!DrawPage(dc, band, true, true)) return false;
    // The next page is recorded only once: with page 1 alone known the size is 2, and 1 + 1 >= 2
    // writes page 2. Drawing page 1 again finds a size of 3 and adds nothing.
    if (static_cast<std::size_t>(m_nPage) + 1 >= m_pageIndex.size()) return WritePageRecord();
    return true;
}

// The page height must have been set before, as OpenPreview leaves it at 0. Scroll positions count
// from 1: with a step of 20, position 3 shifts the page by -40.
bool XReport::DrawPreviewPage(XReportDC& dc, const XReportRect& band, int vScroll, int hScroll) {
    m_nTopOffset = 50;
    m_nVOffset = (1 - vScroll) * m_nVStep;
    m_nHOffset = (1 - hScroll) * m_nHStep;
    return ComposePreviewPage(dc, band);
}

bool XReport::GoToPage(int page, XReportDC& dc, int clientHeight) {
    SetPreviewPageHeight(clientHeight);
    if (page < 1) page = 1;
    if (page <= IndexedPages()) {
        m_nPage = page;
        return true;
    }
    // The start of a page is known only once the page before it is composed, so the pages up to
    // the wanted one are composed with an empty band. A number past the end stops at the last page
    // and still returns true.
    m_nTopOffset = 50;
    m_nVOffset = m_nHOffset = 0;
    m_nPage = IndexedPages();
    while (m_nPage < page) {
        if (!ComposePreviewPage(dc, XReportRect{})) return false;
        if (m_nPage == m_nLastPage && m_bLastPageSeen) break;
        if (m_nPage + 1 > IndexedPages()) break; // the page number no longer grows
        ++m_nPage;
    }
    return true;
}

// Composing the present page writes the record of the next, so this succeeds only after that; the
// last page writes none.
bool XReport::NextPage() {
    if (m_nPage + 1 > IndexedPages()) return false;
    ++m_nPage;
    return true;
}

bool XReport::PreviousPage() {
    if (m_nPage <= 1) return false;
    --m_nPage;
    return true;
}

bool XReport::LastPage(XReportDC& dc, int clientHeight) {
    // A number no report is expected to reach: GoToPage stops as soon as it has composed the last
    // page.
    return GoToPage(1 << 30, dc, clientHeight);
}
