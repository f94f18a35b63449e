#include "view/ui/CContrainteOptionDialog.h"

#include "document/CKestDoc.h"

#include <QFontDatabase>
#include <QFontDialog>

#include <algorithm>
#include <cstdlib>

namespace {
CContrainteOptionDialog::FontChooser& Chooser() {
    static CContrainteOptionDialog::FontChooser chooser;
    return chooser;
}

constexpr int kMinPoints = 6, kMaxPoints = 64;

QFont QtFontOf(const XLogicalFont& f) {
    QFont font(QString::fromStdString(f.lfFaceName.empty() ? std::string("Arial") : f.lfFaceName));
    font.setPointSize(std::clamp(std::abs(f.lfHeight), kMinPoints, kMaxPoints));
    font.setBold(f.lfWeight >= 700);
    font.setItalic(f.lfItalic != 0);
    font.setUnderline(f.lfUnderline != 0);
    font.setStrikeOut(f.lfStrikeOut != 0);
    return font;
}

void TakeQtFont(const QFont& font, XLogicalFont& f) {
    // The record's height is negative: a character height, not a cell's.
    f.lfHeight = -std::clamp(font.pointSize() > 0 ? font.pointSize() : kMinPoints, kMinPoints, kMaxPoints);
    f.lfWidth = 0;
    f.lfWeight = font.bold() ? 700 : 400;
    f.lfItalic = font.italic() ? 1 : 0;
    f.lfUnderline = font.underline() ? 1 : 0;
    f.lfStrikeOut = font.strikeOut() ? 1 : 0;
    f.lfFaceName = font.family().toStdString().substr(0, XLogicalFont::kMaxFaceName);
}
} // namespace

CContrainteOptionDialog::CContrainteOptionDialog(CKestDoc& doc, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_doc(doc), m_nFlag(doc.m_contrainte.nFlag),
      m_dDistance(doc.m_contrainte.dEcartDistance), m_dAngle(doc.m_contrainte.dEcartAngle),
      m_dThreshold(doc.m_contrainte.dSeuilCalcul) {}

void CContrainteOptionDialog::SetFontChooser(FontChooser chooser) {
    Chooser() = std::move(chooser);
}

bool CContrainteOptionDialog::OnInitDialog() {
    static constexpr struct {
        unsigned id;
        int bit;
    } kBits[] = {{3805, 0}, {2339, 1}, {2824, 2}, {2340, 3}, {2341, 5}, {2821, 6}, {2362, 7}};
    for (const auto& b : kBits) AddField(b.id, &m_nFlag, b.bit, 0);
    AddField(3531, &m_dDistance);
    AddField(2358, &m_dAngle);
    AddField(2643, &m_dThreshold)->SetDigits(15, 4)->SetPicture("*15.4");
    return GModalDialog::OnInitDialog();
}

bool CContrainteOptionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if ((id == kLinkFont || id == kParallelFont) && platform::CommandCode(wParam) == 0) {
        ChooseStyleFont(id == kLinkFont ? kLinkStyle : kParallelStyle);
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CContrainteOptionDialog::ChooseStyleFont(int style) {
    XLogicalFont& record = m_doc.m_lfContrainte[static_cast<std::size_t>(style)];
    QFont font = QtFontOf(record);
    bool chosen = false;
    if (Chooser()) {
        chosen = Chooser()(font, this);
    } else {
        font = QFontDialog::getFont(&chosen, font, this, QString(), QFontDialog::ScalableFonts);
    }
    if (!chosen) return false;
    TakeQtFont(font, record);
    // The style keeps its colour: the font dialog offers none to change.
    m_doc.m_bContrainteDirty = true;
    return true;
}

void CContrainteOptionDialog::DoDataExchange(bool save) {
    if (!save) return;
    m_doc.m_contrainte.nFlag = m_nFlag;
    m_doc.m_contrainte.dEcartDistance = m_dDistance;
    m_doc.m_contrainte.dEcartAngle = m_dAngle;
    m_doc.m_contrainte.dSeuilCalcul = m_dThreshold;
    m_doc.m_bContrainteDirty = true;
}
