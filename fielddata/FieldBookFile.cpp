#include "fielddata/FieldBookFile.h"

#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using platform::text::Format;

bool XFieldBookFile::Open(CKestDoc& doc, const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
    if (in) m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        AskFieldBook(Format("Impossible d'ouvrir le fichier %s", path.c_str()), kMbIconError);
        return false;
    }
    m_pos = 0;
    m_nLine = 0;
    m_bInPieces = false;
    return true;
}

bool XFieldBookFile::NextLine(std::string& line, bool pieces) {
    if (m_pos >= m_bytes.size()) return false;
    std::size_t end = m_bytes.find('\n', m_pos);
    const bool lastLine = end == std::string::npos;
    if (lastLine) end = m_bytes.size();
    if (!m_bInPieces) ++m_nLine;
    std::size_t stop = end;
    m_bInPieces = false;
    if (pieces && end - m_pos > kMaxPiece) {
        stop = m_pos + kMaxPiece;
        m_bInPieces = true;
    }
    std::string_view raw(m_bytes.data() + m_pos, stop - m_pos);
    m_pos = m_bInPieces ? stop : end + 1;
    if (!m_bInPieces && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    line = platform::text::IsAscii(raw) ? std::string(raw) : platform::text::FromCp1252(raw);
    return true;
}

int XFieldBookFile::Percent() const {
    return m_bytes.empty() ? 100 : static_cast<int>(m_pos * 100 / m_bytes.size());
}

XFieldBookImport::XFieldBookImport(CKestDoc& doc, const std::string& path) : m_doc(doc), m_path(path) {
    m_doc.BeginFieldBookImport();
    if (XAppServices* app = GetAppServices()) app->BeginProgress("Importation du carnet");
}

XFieldBookImport::~XFieldBookImport() {
    if (XAppServices* app = GetAppServices()) app->EndProgress();
    m_doc.EndFieldBookImport();
}

void XFieldBookImport::Step(const XFieldBookFile& file) {
    const int percent = file.Percent();
    if (percent / 5 == m_nLastPercent / 5) return;
    m_nLastPercent = percent;
    if (XAppServices* app = GetAppServices()) app->StepProgress(percent, m_path);
}

int XFieldBookImport::Finish(const XDamagedLines& damaged) {
    if (m_bFinished) return 1;
    m_bFinished = true;
    m_doc.UpdateAllViews(nullptr, 13);
    if (damaged.Count() == 0) return 1;
    std::string all;
    for (const std::string& text : damaged.Texts())
        all += text + "\n";
    m_doc.PrintReportText(-1, Format("Fichier %s:\n", m_path.c_str()) + all);
    std::string box =
        Format("%d ligne(s) du fichier %s ignorée(s):\n", static_cast<int>(damaged.Count()), m_path.c_str());
    constexpr std::size_t kShown = 5;
    for (std::size_t i = 0; i < std::min(kShown, damaged.Count()); ++i)
        box += damaged.Texts()[i] + "\n";
    if (damaged.Count() > kShown) box += "...";
    AskFieldBook(box, kMbIconInformation);
    return 1;
}

void MarkAngleMeasured(CVisee& visee) {
    if (visee.m_nFlags & CVisee::kDecoderState) {
        visee.m_nFlags &= ~std::uint32_t{CVisee::kDecoderState};
        visee.m_nFlags |= CVisee::kWithDistance;
    } else if (!(visee.m_nFlags & CVisee::kWithDistance)) {
        // A sight already complete stays so: one kind bit describes it.
        visee.m_nFlags |= CVisee::kAnglesOnly;
    }
}

void MarkDistanceMeasured(CVisee& visee) {
    if (visee.m_nFlags & CVisee::kAnglesOnly) {
        visee.m_nFlags &= ~std::uint32_t{CVisee::kAnglesOnly};
        visee.m_nFlags |= CVisee::kWithDistance;
    } else if (!(visee.m_nFlags & CVisee::kWithDistance)) {
        visee.m_nFlags |= CVisee::kDecoderState;
    }
}

int AskFieldBook(const std::string& text, unsigned int type) {
    return kst::document::TellUser(text, type);
}

std::string_view ColumnField(std::string_view line, std::size_t begin, std::size_t end) {
    if (begin >= line.size()) return {};
    std::string_view field = line.substr(begin, std::min(end, line.size()) - begin);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.remove_suffix(1);
    return field;
}
