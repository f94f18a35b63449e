/*
 * Edits the constraint options of the sketch along two paths. The flags and tolerances are held in
 * member copies that OnInitDialog ties to the controls and DoDataExchange writes to the document
 * on saving. Fonts and colours go straight into the document once their chooser is accepted, and
 * cancelling this dialog afterwards does not put them back. Both paths set m_bContrainteDirty. The
 * chooser hooks are shared by all instances of the dialog.
 */
#include "view/ui/CContrainteOptionDialog.h"

#include "document/XDocDisplay.h"
#include "document/XDocFacets.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>

#include <algorithm>
#include <cstdlib>

namespace {
// One hook for the whole program, created on first use; while it is empty the Qt dialog is shown.
CContrainteOptionDialog::FontChooser& Chooser() {
    static CContrainteOptionDialog::FontChooser chooser;
    return chooser;
}

CContrainteOptionDialog::ColourChooser& ColourChooserHook() {
    static CContrainteOptionDialog::ColourChooser chooser;
    return chooser;
}

constexpr int kMinPoints = 6, kMaxPoints = 64;

// Red sits in the low byte: 0x00FF8000 opens the dialog on red 0, green 128, blue 255. When the Qt
// dialog is cancelled, the colour passed in is left untouched.
bool ChooseColour(std::uint32_t& colour, QWidget* parent) {
    if (ColourChooserHook()) return ColourChooserHook()(colour, parent);
    const QColor initial(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    const QColor picked = QColorDialog::getColor(initial, parent);
    if (!picked.isValid()) return false;
    colour =
        std::uint32_t(picked.red()) | std::uint32_t(picked.green()) << 8 | std::uint32_t(picked.blue()) << 16;
    return true;
}

// The height's magnitude is used directly as a point size, without a resolution: -12 gives 12
// points, 0 gives 6 and -100 gives 64. TakeQtFont applies the same rule backwards, so a height of
// -12 survives the round trip.
QFont QtFontOf(const XLogicalFont& f) {
    QFont font(QString::fromStdString(f.lfFaceName.empty() ? std::string("Arial") : f.lfFaceName));
    font.setPointSize(std::clamp(std::abs(f.lfHeight), kMinPoints, kMaxPoints));
    // Weight is reduced to bold or not: a record of 600 opens as normal and is stored as 400 once
    // the font is accepted.
    font.setBold(f.lfWeight >= 700);
    font.setItalic(f.lfItalic != 0);
    font.setUnderline(f.lfUnderline != 0);
    font.setStrikeOut(f.lfStrikeOut != 0);
    return font;
}

// Qt reports a point size of -1 for a font sized in pixels; such a font is stored at the minimum,
// as -6.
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
    : GModalDialog(kTemplate, parent), m_doc(doc), m_nFlag(DisplayOf(&doc)->m_contrainte.nFlag),
      m_dDistance(DisplayOf(&doc)->m_contrainte.dEcartDistance),
      m_dAngle(DisplayOf(&doc)->m_contrainte.dEcartAngle),
      m_dThreshold(DisplayOf(&doc)->m_contrainte.dSeuilCalcul) {}

// The hook stays in place for later dialogs until it is replaced; an empty function brings the Qt
// dialog back.
void CContrainteOptionDialog::SetFontChooser(FontChooser chooser) {
    Chooser() = std::move(chooser);
}

void CContrainteOptionDialog::SetColourChooser(ColourChooser chooser) {
    ColourChooserHook() = std::move(chooser);
}

bool CContrainteOptionDialog::OnInitDialog() {
    static constexpr struct {
        unsigned id;
        int bit;
    } kBits[] = {{3805, 0}, {2339, 1}, {2824, 2}, {2340, 3}, {2341, 5}, {2821, 6}, {2362, 7}};
    // Bit 4 has no check box, so the bit numbers are written out and cannot be derived from the
    // order of the rows.
    for (const auto& b : kBits)
        AddField(b.id, &m_nFlag, b.bit, 0);
    AddField(3531, &m_dDistance);
    AddField(2358, &m_dAngle);
    AddField(2643, &m_dThreshold)->SetDigits(15, 4)->SetPicture("*15.4");
    return GModalDialog::OnInitDialog();
}

bool CContrainteOptionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    // Code 0 is a button click; other notifications from the same controls go on to the base
    // class.
    if (platform::CommandCode(wParam) == 0) {
        static constexpr struct {
            int button;
            Style style;
        } kStyleButtons[] = {{kDistanceFont, kDistanceLabels},
                             {kAngleFont, kAngleLabels},
                             {kPerpendicularFont, kPerpendicularLabels},
                             {kGapFont, kGapLabels},
                             {kOutOfToleranceFont, kOutOfToleranceLabels}};
        // These two styles have a font button without a colour, so they are handled apart from the
        // table of font and colour pairs.
        if (id == kLinkFont || id == kParallelFont) {
            ChooseStyleFont(id == kLinkFont ? kLinkStyle : kParallelStyle);
            return true;
        }
        for (const auto& b : kStyleButtons)
            if (b.button == id) {
                ChooseStyleFontAndColour(b.style);
                return true;
            }
        if (id == kAlignmentColour) {
            ChooseAlignmentColour();
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CContrainteOptionDialog::ChooseStyleFont(int style) {
    // A reference into the document: the choice is made on a separate QFont, and the record
    // changes after acceptance.
    XLogicalFont& record = DisplayOf(&m_doc)->m_lfContrainte[static_cast<std::size_t>(style)];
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
    DisplayOf(&m_doc)->m_bContrainteDirty = true;
    return true;
}

bool CContrainteOptionDialog::ChooseStyleFontAndColour(Style style) {
    // Fonts and colours are numbered differently in the document, hence two indexes: the angle
    // labels use font 2 but colour 5.
    const auto i = static_cast<std::size_t>(style.font), c = static_cast<std::size_t>(style.colour);
    QFont font = QtFontOf(DisplayOf(&m_doc)->m_lfContrainte[i]);
    bool chosen = false;
    if (Chooser())
        chosen = Chooser()(font, this);
    else
        font = QFontDialog::getFont(&chosen, font, this, QString(), QFontDialog::ScalableFonts);
    std::uint32_t colour = DisplayOf(&m_doc)->m_crContrainte[c];
    // The colour is asked for once the font is accepted, and nothing has been written yet at this
    // point, so both stores must stay below this line.
    if (!chosen || !ChooseColour(colour, this)) return false;
    TakeQtFont(font, DisplayOf(&m_doc)->m_lfContrainte[i]);
    DisplayOf(&m_doc)->m_crContrainte[c] = colour;
    DisplayOf(&m_doc)->m_bContrainteDirty = true;
    return true;
}

bool CContrainteOptionDialog::ChooseAlignmentColour() {
    // The chooser works on a copy because a hook may alter the value and still return false.
    std::uint32_t colour = DisplayOf(&m_doc)->m_crContrainte[kAlignmentColourSlot];
    if (!ChooseColour(colour, this)) return false;
    DisplayOf(&m_doc)->m_crContrainte[kAlignmentColourSlot] = colour;
    DisplayOf(&m_doc)->m_bContrainteDirty = true;
    return true;
}

void CContrainteOptionDialog::DoDataExchange(bool save) {
    // Loading needs no work here, since the constructor has already copied the document's values
    // into the members.
    if (!save) return;
    DisplayOf(&m_doc)->m_contrainte.nFlag = m_nFlag;
    DisplayOf(&m_doc)->m_contrainte.dEcartDistance = m_dDistance;
    DisplayOf(&m_doc)->m_contrainte.dEcartAngle = m_dAngle;
    DisplayOf(&m_doc)->m_contrainte.dSeuilCalcul = m_dThreshold;
    // Set on every save, even if no value differs from before.
    DisplayOf(&m_doc)->m_bContrainteDirty = true;
}
