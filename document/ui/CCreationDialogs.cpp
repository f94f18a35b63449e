/*
 * Fills two modal dialogs from a layer or a text style and writes the controls back into that same
 * object on OK. Each constructor looks the object's name up once, and that answer decides for the
 * whole dialog whether the name is read-only and whether a duplicate is refused. OK stores the
 * fields first and checks them afterwards, and a refusal leaves the dialog open for another try.
 * The install function gives the document one callback per dialog, which returns true only on OK.
 */
#include "document/ui/CCreationDialogs.h"

#include "document/XCadDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "document/ui/DialogItemText.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cctype>

namespace {

// Width 12 with two decimals, as the other number fields of the dialogs.
void SetNumber(QWidget* dialog, int id, double value) {
    SetDialogItemText(dialog, id, platform::text::Format("%.2f", value));
}

// A comma is taken as the decimal point, so "2,5" and "2.5" both give 2.5.
double Number(const QWidget* dialog, int id) {
    std::string text = DialogItemText(dialog, id);
    std::replace(text.begin(), text.end(), ',', '.');
    return platform::text::ToDouble(text);
}

// A control that is missing or is no button counts as unticked.
bool Checked(const QWidget* dialog, int id) {
    const auto* box = qobject_cast<const QAbstractButton*>(platform::FindControl(dialog, id));
    return box && box->isChecked();
}

void SetChecked(QWidget* dialog, int id, bool on) {
    if (auto* box = qobject_cast<QAbstractButton*>(platform::FindControl(dialog, id))) box->setChecked(on);
}

// Changes one bit and leaves the others: with the word 0x5, setting bit 1 gives 0x7 and clearing
// bit 0 gives 0x4. The arithmetic is done in unsigned int at least, hence the cast back for a
// narrower word.
template <class Word> void SetBit(Word& word, int bit, bool on) {
    word = static_cast<Word>(on ? (word | (1u << bit)) : (word & ~(1u << bit)));
}

// The document finds its objects by name, so the name of an existing one can be read but not typed
// over.
void NameEditableInCreationOnly(QWidget* dialog, int id, bool existing) {
    if (auto* edit = qobject_cast<QLineEdit*>(platform::FindControl(dialog, id))) edit->setReadOnly(existing);
}

// A colour index 0 to 255, or 65535 (by layer); anything else, a text that is
// no number among it, is refused.
bool ReadColour(const std::string& typed, std::uint16_t& colour) {
    const std::string text(platform::text::Trim(typed));
    // Five characters are enough for 65535, the largest value accepted, and keep the conversion
    // far from overflow. A sign is no digit, so "-1" is refused too.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const long value = platform::text::ToLong(text);
    // 256 and 99999 stop here, while 255 and 65535 pass and fit 16 bits. The colour is written
    // only after this test, so a refused text leaves the old one in place.
    if (value > 255 && value != 65535) return false;
    colour = static_cast<std::uint16_t>(value);
    return true;
}

void Inform(const std::string& text) {
    XMessageBox(kMbIconInformation, "%s", text.c_str());
}

} // namespace

CCreationPlanDialog::CCreationPlanDialog(XLayer& layer, XCadDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_layer(layer), m_doc(doc),
      m_bExisting(doc.FindLayer(layer.m_strName) != nullptr) {}

bool CCreationPlanDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    XDialogNameList lineTypes(this, kLineType);
    // The list has to be filled before the layer's line type is looked up in it below.
    m_doc.FillLineTypeList(lineTypes);
    SetDialogItemText(this, kName, m_layer.m_strName);
    SetDialogItemText(this, kColour, platform::text::FromInt(m_layer.m_nColor));
    // findText gives -1 for a line type that is not in the list, and the combo box is then left
    // without a current item.
    if (auto* combo = qobject_cast<QComboBox*>(platform::FindControl(this, kLineType)))
        combo->setCurrentIndex(combo->findText(QString::fromStdString(m_layer.m_strLineType)));
    // Only bit 0 of m_bOn is shown here and written back in OnOK; its other bits are kept.
    SetChecked(this, kActive, (m_layer.m_bOn & 1) != 0);
    NameEditableInCreationOnly(this, kName, m_bExisting);
    return result;
}

// The checks run in the order name, line type, colour, duplicate, and the first that fails gives
// the only message.
void CCreationPlanDialog::OnOK() {
    if (!m_bExisting) m_layer.m_strName = DialogItemText(this, kName);
    m_layer.m_strLineType = DialogItemText(this, kLineType);
    SetBit(m_layer.m_bOn, 0, Checked(this, kActive));
    // Read with the other fields but reported after the name and the line type. When it fails,
    // m_nColor keeps its value.
    const bool colourRead = ReadColour(DialogItemText(this, kColour), m_layer.m_nColor);
    if (m_layer.m_strName.empty()) return Inform("Vous devez renseigner le nom du plan");
    if (m_layer.m_strLineType.empty() || !m_doc.FindLineType(m_layer.m_strLineType))
        return Inform("Vous devez sélectionner un type de ligne pour le plan");
    if (!colourRead) return Inform("Couleur invalide");
    // An existing layer would be found under its own name, so only a new one is tested.
    if (!m_bExisting && m_doc.FindLayer(m_layer.m_strName))
        return Inform(FillMessage("Le plan %s existe déjà", {m_layer.m_strName}));
    EndDialog(platform::kIdOk);
}

CCreationStyleDialog::CCreationStyleDialog(XStyle& style, XCadDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_style(style), m_doc(doc),
      m_bExisting(doc.FindStyle(style.m_strName) != nullptr) {}

bool CCreationStyleDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    SetDialogItemText(this, kName, m_style.m_strName);
    SetDialogItemText(this, kFont, m_style.m_strPolice);
    SetDialogItemText(this, kBigFont, m_style.m_strGrandePolice);
    SetNumber(this, kHeight, m_style.m_dHauteur);
    SetNumber(this, kWidth, m_style.m_dEpaisseur);
    SetNumber(this, kOblique, m_style.m_dInclinaison);
    // The masks 0x2 and 0x8 are bits 1 and 3, the numbers given to SetBit in OnOK; the two places
    // must change together.
    SetChecked(this, kMirrorH, (m_style.m_nFlags[1] & 0x2) != 0);
    SetChecked(this, kMirrorV, (m_style.m_nFlags[1] & 0x8) != 0);
    SetChecked(this, kVertical, (m_style.m_nFlags[0] & 0x8) != 0);
    NameEditableInCreationOnly(this, kName, m_bExisting);
    return result;
}

void CCreationStyleDialog::OnOK() {
    if (!m_bExisting) m_style.m_strName = DialogItemText(this, kName);
    m_style.m_strPolice = DialogItemText(this, kFont);
    m_style.m_strGrandePolice = DialogItemText(this, kBigFont);
    m_style.m_dHauteur = Number(this, kHeight);
    m_style.m_dEpaisseur = Number(this, kWidth);
    m_style.m_dInclinaison = Number(this, kOblique);
    SetBit(m_style.m_nFlags[1], 1, Checked(this, kMirrorH));
    SetBit(m_style.m_nFlags[1], 3, Checked(this, kMirrorV));
    SetBit(m_style.m_nFlags[0], 3, Checked(this, kVertical));
    if (m_style.m_strName.empty()) return Inform("Vous devez renseigner le nom du style");
    if (!m_bExisting && m_doc.FindStyle(m_style.m_strName))
        return Inform(FillMessage("Le style %s existe déjà", {m_style.m_strName}));
    EndDialog(platform::kIdOk);
}

void InstallCreationDialogs(XCadDoc& doc, QWidget* parent) {
    // The callback keeps parent as a plain pointer, so that widget must live as long as the
    // callback can be called. The document comes in as an argument at each call.
    doc.m_layerDialog = [parent](XLayer& layer, XCadDoc& d) {
        CCreationPlanDialog dialog(layer, d, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    doc.m_styleDialog = [parent](XStyle& style, XCadDoc& d) {
        CCreationStyleDialog dialog(style, d, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
