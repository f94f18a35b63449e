/*
 * Carries values between a computation and the controls of its dialog, which are looked up by
 * number at each use. Option boxes are bound to flag bits first, then shown from the computation
 * and later read back into it; station lists make the same round trip through the formula text. A
 * control that is absent or of another kind comes back null, which most helpers pass over. The
 * type number finally picks which dialog runs.
 */
#include "compute/ui/CCalculDialog.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CDialogCalculCheminement.h"
#include "compute/ui/CDialogCalculProjectionGeodesique.h"
#include "compute/ui/CDialogCalculTransformationHelmert.h"
#include "compute/ui/CDialogCalculVisees.h"
#include "compute/ui/CDialogFormule.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Beep.h"
#include "settings/XGeneralOptions.h"
#include "ui/XMessageBox.h"
#include "view/ui/CDialogRabattement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {
constexpr int kHeightOption = 1074;
} // namespace

// The field book is dereferenced at once, so the document must have one. The computation may be
// null for the flag methods and Sep, but not for the station list methods.
CCalculDialog::CCalculDialog(unsigned templateId, CKestDoc& doc, CCalculVavo* calcul, QWidget* parent)
    : GModalDialog(templateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_pCalcul(calcul) {}

QListWidget* CCalculDialog::List(int id) const {
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}
QComboBox* CCalculDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}
QCheckBox* CCalculDialog::Check(int id) const {
    return qobject_cast<QCheckBox*>(GetDlgItem(id));
}
QLineEdit* CCalculDialog::Edit(int id) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

void CCalculDialog::BindFlag(int controlId, int bit) {
    m_flags.emplace_back(controlId, bit);
}

void CCalculDialog::ShowFlags() {
    if (!m_pCalcul) return;
    for (auto [id, bit] : m_flags)
        if (QCheckBox* box = Check(id)) box->setChecked(m_pCalcul->TestFlag(bit));
    // Comes after the boxes are set, because a box that is already checked stays enabled even
    // where heights are unavailable.
    ShowHeightOption(m_pCalcul->m_nType);
}

void CCalculDialog::ShowHeightOption(int type) {
    QCheckBox* box = Check(kHeightOption);
    if (!box) return;
    const bool available = IsCalculHeightAvailable(type);
    box->setEnabled(available || box->isChecked());
    box->setToolTip(available ? QString() : QStringLiteral("Pas encore disponible dans cette version"));
}

void CCalculDialog::ReadFlags() {
    if (!m_pCalcul) return;
    // A hidden box is passed over, so its flag keeps the value the computation already has.
    for (auto [id, bit] : m_flags)
        if (QCheckBox* box = Check(id); box && !box->isHidden()) m_pCalcul->SetFlag(bit, box->isChecked());
}

char CCalculDialog::Sep() const {
    // The computation's own separator comes first, then the first character of the options' text,
    // then '!'. The test for empty text must precede the [0].
    return m_pCalcul ? m_pCalcul->GetSeparator()
           : m_fieldBook.GetViseeOptions().m_szSeparateurFormule.empty()
               ? '!'
               : m_fieldBook.GetViseeOptions().m_szSeparateurFormule[0];
}

std::vector<std::string> CCalculDialog::Lines(const QListWidget* list, bool selectedOnly) {
    std::vector<std::string> out;
    if (!list) return out;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected()) out.push_back(list->item(i)->text().toStdString());
    return out;
}

void CCalculDialog::SelectText(QListWidget* list, const std::string& text) {
    if (!list) return;
    const QString wanted = QString::fromStdString(text);
    // Every line with this text is selected, duplicates included, and no selection is cleared
    // first.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == wanted) list->item(i)->setSelected(true);
}

std::string CCalculDialog::Text(const QListWidget* list, int row) {
    // Accepts the row -1 that Qt gives for a list without a current line, and returns an empty
    // text.
    if (!list || row < 0 || row >= list->count()) return {};
    return list->item(row)->text().toStdString();
}

void CCalculDialog::Tell(const std::string& text, unsigned style) {
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    XMessageBox(style, "%s", text.c_str());
}

void CCalculDialog::ListFormulaStations(int listId) {
    // Lines are added to what the list already holds. A vertex without a station gives no line, so
    // the list can be shorter than the formula.
    QListWidget* list = List(listId);
    if (!m_pCalcul->m_strFormule.empty() && m_pCalcul->LoadSommets(true))
        for (const auto& s : m_pCalcul->GetSommets())
            if (s->m_pStation) list->addItem(QString::fromStdString(s->m_pStation->m_strNumSt));
    m_pCalcul->ClearWork();
}

void CCalculDialog::WriteStationList(int listId) {
    // Takes all the lines, selected or not, in the order shown.
    m_pCalcul->m_strFormule = MakeListFormula(Sep(), Lines(List(listId), false));
    if (!m_pCalcul->m_strFormule.empty()) m_pCalcul->LoadSommets(true);
    m_pCalcul->ClearWork();
}

void CCalculDialog::OnConnaissances(int sightList, const std::vector<CVisee*>& sights) {
    const QListWidget* list = List(sightList);
    const int row = list ? list->currentRow() : -1;
    if (row < 0) return;
    // The list may be sorted: the line's point names its observation.
    const std::string point = Text(list, row);
    // The row's own place is tried first, which tells apart two sights of one point: with P1, P2,
    // P1 and row 2, the third is taken, where a search from the start would give the first.
    CVisee* visee = static_cast<std::size_t>(row) < sights.size() && sights[static_cast<std::size_t>(row)] &&
                            sights[static_cast<std::size_t>(row)]->m_strPoint == point
                        ? sights[static_cast<std::size_t>(row)]
                        : nullptr;
    // Runs only when the row's place did not match, and stops at the first observation of that
    // point.
    for (std::size_t i = 0; !visee && i < sights.size(); ++i)
        if (sights[i] && sights[i]->m_strPoint == point) visee = sights[i];
    if (!visee) {
        platform::Beep();
        return;
    }
    m_fieldBook.EditViseeConnaissances(visee);
}

int OpenCalculDialog(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent) {
    // Run is modal, so each dialog can be a temporary that lives just until its result is
    // returned.
    switch (calcul.m_nType) {
    case 0:
        return CDialogCalculVisees(doc, calcul, parent).Run();
    case 1:
    case 2:
    case 4:
        return CDialogCalculCheminement(doc, calcul, parent).Run();
    case 3:
        return CDialogCalculIntersection(doc, calcul, parent).Run();
    case 5:
        return CDialogCalculStationLibre(doc, calcul, parent).Run();
    case 10:
        return CDialogRabattement(doc, calcul, parent).Run();
    case 11:
        return CDialogCalculLot(doc, calcul, parent).Run();
    case 12:
        return CDialogCalculMajV0(doc, calcul, parent).Run();
    case 14:
        return CDialogCalculProjectionGeodesique(doc, calcul, parent).Run();
    case 15:
        return CDialogCalculTransformationHelmert(doc, calcul, parent).Run();
    case 16:
        return CDialogCalculCalibration(doc, calcul, parent).Run();
    default:
        return CDialogFormule(doc, calcul, parent).Run();
    }
}
