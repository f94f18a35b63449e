/*
 * Shows a quote line in controls and writes it back. The fields and the kind are copied to the
 * line by ReadBack when OK is pressed, whereas criteria are added, removed and edited directly in
 * m_line.m_criteres. The criteria list on screen mirrors that vector row by row, and
 * SelectedCriterion relies on this to turn the current row into an index. Creating and viewing a
 * criterion are handed to CMetresCritereDialog, together with the drawing it is measured on.
 */
#include "building/ui/CMetresArticleDialog.h"

#include "building/quantities/CArticle.h"
#include "building/ui/CMetresCritereDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

#include <cstdlib>

namespace {

const char* const kUnits[] = {"u", "m", "m2", "m3", "ml", "t", "for", "ent", "l", "kg"};

// Up to 15 significant digits without padding zeros: 12.5 shows as "12.5" and 20 as "20".
QString Number(double value) {
    return QString::fromStdString(platform::text::Format("%.15g", value));
}

// A typed number with "." or ","; what does not read keeps the old value.
double ReadNumber(const QString& text, double old) {
    // "12,5" reads as 12.5 and an empty field as 0, but "12x" leaves text after the number, so the
    // old value stays.
    std::string s = text.trimmed().toStdString();
    for (char& c : s)
        if (c == ',') c = '.';
    if (s.empty()) return 0.0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' ? v : old;
}

} // namespace

CMetresArticleDialog::CMetresArticleDialog(const XCritereDocument& drawing, CArticle& line, QWidget* parent)
    : GDialog(kTemplateId, parent), m_drawing(drawing), m_line(line) {}

bool CMetresArticleDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    platform::SetControlText(GetDlgItem(kCode), QString::fromStdString(m_line.m_strCode));
    platform::SetControlText(GetDlgItem(kLibelle), QString::fromStdString(m_line.m_strLibelle));
    platform::SetControlText(GetDlgItem(kPrix), Number(m_line.m_dPrixUnitaire));
    platform::SetControlText(GetDlgItem(kTva), Number(m_line.m_dTauxTva));
    if (auto* units = qobject_cast<QComboBox*>(GetDlgItem(kUnite))) {
        for (const char* u : kUnits)
            units->addItem(QString::fromUtf8(u));
        units->setCurrentText(QString::fromStdString(m_line.m_strUnite));
    }
    // The index in kKindButtons is the kind's bit number, here as in ReadBack and
    // EnableArticleFields.
    for (int bit = 0; bit < 6; ++bit)
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(kKindButtons[bit])))
            b->setChecked(m_line.IsKind(bit));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCriteres)))
        for (const auto& c : m_line.m_criteres)
            list->addItem(QString::fromStdString(c->GetDescription()));
    // Comes after the kind buttons are set, because it reads their checked state.
    EnableArticleFields();
    return result;
}

// Price and rate pass their present values to ReadNumber, which returns them when the text is not
// a number.
void CMetresArticleDialog::ReadBack() {
    m_line.m_strCode = platform::ControlText(GetDlgItem(kCode)).toStdString();
    m_line.m_strLibelle = platform::ControlText(GetDlgItem(kLibelle)).toStdString();
    m_line.m_dPrixUnitaire = ReadNumber(platform::ControlText(GetDlgItem(kPrix)), m_line.m_dPrixUnitaire);
    m_line.m_dTauxTva = ReadNumber(platform::ControlText(GetDlgItem(kTva)), m_line.m_dTauxTva);
    m_line.m_strUnite = platform::ControlText(GetDlgItem(kUnite)).toStdString();
    // With no button checked, SetKind is not called and the line keeps its kind.
    for (int bit = 0; bit < 6; ++bit)
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(kKindButtons[bit])); b && b->isChecked())
            m_line.SetKind(bit);
}

void CMetresArticleDialog::EnableArticleFields() {
    // The kind buttons as they stand: the line itself changes only on OK.
    bool article = m_line.IsKind(CArticle::kBitArticle);
    for (int bit = 0; bit < 6; ++bit)
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(kKindButtons[bit])); b && b->isChecked())
            article = bit == CArticle::kBitArticle;
    for (int id : {kPrix, kTva, kUnite})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(article);
}

// Returns -1 for no list, no current row or a row beyond the criteria, so callers test for a
// negative result before indexing.
int CMetresArticleDialog::SelectedCriterion() const {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCriteres));
    const int row = list ? list->currentRow() : -1;
    return row >= 0 && static_cast<std::size_t>(row) < m_line.m_criteres.size() ? row : -1;
}

void CMetresArticleDialog::OnCreer() {
    // The criterion dialog fills this slot only when it is accepted, so a cancelled creation
    // leaves both the list and the line as they were.
    std::unique_ptr<CCritere> fresh;
    CMetresCritereDialog dialog(m_drawing, fresh, false, this);
    if (dialog.DoModal() != platform::kIdOk || !fresh) return;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCriteres)))
        list->addItem(QString::fromStdString(fresh->GetDescription()));
    // The move comes last, since the list text is read through fresh just above. The new row and
    // the new element both go at the end, which keeps rows and indexes equal.
    m_line.m_criteres.push_back(std::move(fresh));
}

void CMetresArticleDialog::OnSupprimer() {
    const int row = SelectedCriterion();
    if (row < 0) return;
    // The name is copied for the question; answering anything but yes removes nothing.
    const std::string name = m_line.m_criteres[static_cast<std::size_t>(row)]->m_strNom;
    if (XShowMessage(kMbYesNo | kMbIconQuestion, FillMessage(GetString(53477), {name})) != kIdYes) return;
    m_line.m_criteres.erase(m_line.m_criteres.begin() + row);
    // takeItem hands the item to the caller, so it is deleted here. The same index leaves the
    // vector and the list, keeping them in step.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCriteres))) delete list->takeItem(row);
}

void CMetresArticleDialog::OnVoir() {
    const int row = SelectedCriterion();
    if (row < 0) return;
    // This constructor takes the criterion by reference, so the dialog works on the line's own
    // object and no slot is involved.
    CMetresCritereDialog(m_drawing, *m_line.m_criteres[static_cast<std::size_t>(row)], false, this).DoModal();
}

void CMetresArticleDialog::OnCalculer() {
    const int row = SelectedCriterion();
    if (row < 0) return;
    CCritere& c = *m_line.m_criteres[static_cast<std::size_t>(row)];
    // Evaluated first, because the shower is given only the criterion and not the drawing. The
    // shower can be replaced or empty, hence the test.
    c.Evaluate(m_drawing);
    if (const auto& show = CMetresCritereDialog::ShowValues()) show(c, this);
}

bool CMetresArticleDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        // A kind click only opens or closes the article fields; the line gets its kind in
        // ReadBack.
        for (int bit = 0; bit < 6; ++bit)
            if (id == kKindButtons[bit]) {
                EnableArticleFields();
                return true;
            }
        switch (id) {
        case kCreer:
            OnCreer();
            return true;
        case kSup:
            OnSupprimer();
            return true;
        case kVoir:
            OnVoir();
            return true;
        case kCalculer:
            OnCalculer();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CMetresArticleDialog::OnOK() {
    ReadBack();
    // A line without a code is refused: the message is shown and the dialog stays open.
    if (m_line.m_strCode.empty()) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(53476));
        return;
    }
    EndDialog(platform::kIdOk);
}
