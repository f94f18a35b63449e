#include "frame/options/OptionSubDialogs.h"

#include "document/XAppServices.h"
#include "document/XDocDisplay.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/text/Text.h"
#include "settings/DisplaySections.h"
#include "settings/MeasuringAidSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QListWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kInformation = 64;

void Inform(std::uint32_t id) {
    if (XAppServices* app = GetAppServices()) app->ShowMessage(GetString(id), kInformation);
}

XFontChooser& FontChooser() {
    static XFontChooser chooser;
    return chooser;
}

XColourChooser& ColourChooser() {
    static XColourChooser chooser;
    return chooser;
}

// The stored description is the system's: a negative height in pixels.
QFont QtFontOf(const XLogicalFont& f) {
    QFont font(QString::fromStdString(f.lfFaceName));
    font.setPixelSize(std::max(1, std::abs(f.lfHeight)));
    font.setBold(f.lfWeight >= 700);
    font.setItalic(f.lfItalic != 0);
    font.setUnderline(f.lfUnderline != 0);
    font.setStrikeOut(f.lfStrikeOut != 0);
    return font;
}

void TakeQtFont(const QFont& font, XLogicalFont& f) {
    f.lfFaceName = font.family().toStdString().substr(0, XLogicalFont::kMaxFaceName);
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(font.pointSizeF() * 96 / 72));
    f.lfHeight = -pixels;
    f.lfWeight = font.bold() ? 700 : 400;
    f.lfItalic = font.italic() ? 1 : 0;
    f.lfUnderline = font.underline() ? 1 : 0;
    f.lfStrikeOut = font.strikeOut() ? 1 : 0;
}

} // namespace

void SetFontChooser(XFontChooser chooser) {
    FontChooser() = std::move(chooser);
}

void SetColourChooser(XColourChooser chooser) {
    ColourChooser() = std::move(chooser);
}

bool ChooseFontAndColour(XLogicalFont& font, std::uint32_t& colour, QWidget* parent) {
    XLogicalFont chosen = font;
    if (!ChooseLogicalFont(chosen, parent)) return false;
    // 6 to 64 points, in the stored pixels of a 96 dpi screen.
    constexpr std::int32_t kSmallest = 8, kLargest = 85;
    chosen.lfHeight = -std::clamp(std::abs(chosen.lfHeight), kSmallest, kLargest);
    std::uint32_t rgb = colour;
    if (ColourChooser()) {
        if (!ColourChooser()(rgb, parent)) return false;
    } else {
        const QColor initial(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        const QColor picked = QColorDialog::getColor(initial, parent);
        if (!picked.isValid()) return false;
        rgb = std::uint32_t(picked.red()) | std::uint32_t(picked.green()) << 8 |
              std::uint32_t(picked.blue()) << 16;
    }
    font = chosen;
    colour = rgb;
    return true;
}

bool ChooseLogicalFont(XLogicalFont& description, QWidget* parent) {
    QFont font = QtFontOf(description);
    bool chosen = false;
    if (FontChooser())
        chosen = FontChooser()(font, parent);
    else
        font = QFontDialog::getFont(&chosen, font, parent);
    if (!chosen) return false;
    TakeQtFont(font, description);
    return true;
}

CAffichageLiaisonsDialog::CAffichageLiaisonsDialog(XGeneralOptions& options, QWidget* parent)
    : GDialog(kTemplate, parent), m_options(options), m_wSide(options.m_wAfficherLiaisonCode),
      m_wMagnification(options.m_wGrossissementLiaisonCode),
      m_wMinimumHeight(options.m_wMinHeightLiaisonCode) {
    for (int i = 0; i < 3; ++i) {
        m_sides[i] = GetString(26053 + i);
        m_sideTexts[i] = m_sides[i].c_str();
    }
}

bool CAffichageLiaisonsDialog::OnInitDialog() {
    AddField(kSide, &m_wSide, 3, m_sideTexts);
    AddField(kMagnification, &m_wMagnification);
    AddField(kMinimumHeight, &m_wMinimumHeight);
    return GDialog::OnInitDialog();
}

bool CAffichageLiaisonsDialog::ValidateData() {
    if (m_wMinimumHeight < 20) m_wMinimumHeight = 20;
    m_options.m_wAfficherLiaisonCode = m_wSide;
    m_options.m_wGrossissementLiaisonCode = m_wMagnification;
    m_options.m_wMinHeightLiaisonCode = m_wMinimumHeight;
    return true;
}

CAscenseurDialog::CAscenseurDialog(QWidget* parent) : GDialog(kTemplate, parent) {}

bool CAscenseurDialog::OnInitDialog() {
    std::int32_t height = -255;
    ReadKeyScrollSize(height);
    m_nSize = ScrollSizePixels(height);
    AddField(kSize, &m_nSize);
    return GDialog::OnInitDialog();
}

bool CAscenseurDialog::ValidateData() {
    if (m_nSize < 7 || m_nSize > 66) {
        Inform(25263);
        return false;
    }
    WriteKeyScrollSize(m_nSize * -15);
    Inform(25264);
    return true;
}

CConfigurationHpDialog::CConfigurationHpDialog(QWidget* parent) : GDialog(kTemplate, parent) {}

bool CConfigurationHpDialog::OnInitDialog() {
    ReadKeyHpFont(m_font, m_strList);
    if (!GDialog::OnInitDialog()) return false;
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return false;
    list->setFont(QtFontOf(m_font));
    list->setSortingEnabled(true);
    std::size_t start = 0;
    while (start <= m_strList.size()) {
        const std::size_t bar = m_strList.find('|', start);
        const std::string piece =
            m_strList.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!piece.empty()) list->addItem(QString::fromStdString(piece));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return true;
}

bool CConfigurationHpDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kAdd:
            OnAdd();
            return true;
        case kDelete:
            OnDelete();
            return true;
        case kFont:
            OnFont();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CConfigurationHpDialog::OnAdd() {
    XAppServices* app = GetAppServices();
    double height = 0.0;
    XDocDrawing* doc = DrawingOf(app ? app->GetCurrentDocument() : nullptr);
    const std::string prompt = "Hauteur prisme";
    if (!(doc ? doc->SaisieGenerique(prompt, height) : app && app->AskNumber(prompt, height))) return;
    if (auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kList)))
        list->addItem(QString::fromStdString(platform::text::Format("%.3lf", height)));
}

void CConfigurationHpDialog::OnDelete() {
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kList));
    if (!list || list->currentRow() < 0 || !list->currentItem() || !list->currentItem()->isSelected()) {
        if (XAppServices* app = GetAppServices())
            app->ShowMessage("Vous devez sélectionner la hauteur prisme à supprimer", kInformation);
        return;
    }
    delete list->takeItem(list->currentRow());
}

void CConfigurationHpDialog::OnFont() {
    if (!ChooseLogicalFont(m_font, this)) return;
    m_bFontChosen = true;
    OnOK();
}

bool CConfigurationHpDialog::ValidateData() {
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return false;
    m_strList.clear();
    for (int i = 0; i < list->count(); ++i) {
        if (i) m_strList += '|';
        m_strList += list->item(i)->text().toStdString();
    }
    WriteKeyHpFont(m_font, m_strList);
    return true;
}

CContrainteCotationOptionDialog::CContrainteCotationOptionDialog(CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplate, parent), m_doc(doc), m_nFlag(DisplayOf(&doc)->m_contrainte.nFlag),
      m_dEcartDistance(DisplayOf(&doc)->m_contrainte.dEcartDistance),
      m_dSeuilCalcul(DisplayOf(&doc)->m_contrainte.dSeuilCalcul) {}

bool CContrainteCotationOptionDialog::OnInitDialog() {
    AddField(kValue, &m_nFlag, 0, 0);
    AddField(kDeviation, &m_nFlag, 6, 0);
    AddField(kOutOfTolerance, &m_nFlag, 7, 0);
    AddField(kDistance, &m_dEcartDistance);
    AddField(kThreshold, &m_dSeuilCalcul)->SetDigits(15, 4);
    return GDialog::OnInitDialog();
}

bool CContrainteCotationOptionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kValueFont:
            OnStyle(kStyles[0]);
            return true;
        case kDeviationFont:
            OnStyle(kStyles[1]);
            return true;
        case kOutOfToleranceFont:
            OnStyle(kStyles[2]);
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CContrainteCotationOptionDialog::OnStyle(int style) {
    const auto i = static_cast<std::size_t>(style);
    if (!ChooseFontAndColour(DisplayOf(&m_doc)->m_lfContrainte[i], DisplayOf(&m_doc)->m_crContrainte[i],
                             this))
        return;
    DisplayOf(&m_doc)->m_bContrainteDirty = true;
}

bool CContrainteCotationOptionDialog::ValidateData() {
    // The other bits are the other constraint kinds' and stay as they were.
    constexpr std::int32_t kShown = 0x01 | 0x40 | 0x80;
    DisplayOf(&m_doc)->m_contrainte.nFlag =
        (DisplayOf(&m_doc)->m_contrainte.nFlag & ~kShown) | (m_nFlag & kShown);
    DisplayOf(&m_doc)->m_contrainte.dEcartDistance = m_dEcartDistance;
    DisplayOf(&m_doc)->m_contrainte.dSeuilCalcul = m_dSeuilCalcul;
    DisplayOf(&m_doc)->m_bContrainteDirty = true;
    return true;
}
