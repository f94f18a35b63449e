#include "view/ui/CContrainteOptionDialog.h"

#include "document/CKestDoc.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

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
// The document keeps colours as 0x00BBGGRR.
QColor QtColourOf(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t ColourOf(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

void ShowSwatch(QPushButton& button, const QColor& colour) {
    QPixmap swatch(12, 12);
    swatch.fill(colour);
    button.setIcon(QIcon(swatch));
}

// Qt's font dialog has no colour of its own: a button beside OK chooses it,
// as the colour of the system's font dialog with effects does.
bool RunFontAndColourDialog(QFont& font, QColor& colour, QWidget* parent) {
    QFontDialog dialog(font, parent);
    dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    QColor chosen = colour;
    auto* button = new QPushButton(QStringLiteral("&Couleur..."), &dialog);
    button->setObjectName(QStringLiteral("colour"));
    ShowSwatch(*button, chosen);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, button, &chosen] {
        const QColor picked = QColorDialog::getColor(chosen, &dialog);
        if (!picked.isValid()) return;
        chosen = picked;
        ShowSwatch(*button, chosen);
    });
    // Beside OK and Cancel, where it closes nothing.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        buttons->addButton(button, QDialogButtonBox::ActionRole);
    else if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(button, grid->rowCount(), 0);
    if (dialog.exec() != QDialog::Accepted) return false;
    font = dialog.selectedFont();
    colour = chosen;
    return true;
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
    std::uint32_t& stored = m_doc.m_crContrainte[static_cast<std::size_t>(style)];
    QFont font = QtFontOf(record);
    QColor colour = QtColourOf(stored);
    const bool chosen = Chooser() ? Chooser()(font, colour, this) : RunFontAndColourDialog(font, colour, this);
    if (!chosen) return false;
    TakeQtFont(font, record);
    stored = ColourOf(colour);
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
