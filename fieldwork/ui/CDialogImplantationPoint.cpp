/*
 * Lets the user pick the point to stake out and hands back its coordinates on OK. The current
 * stake-out list decides the grid's rows; a row made current or a name found fills m_pVisee,
 * m_coord and the three coordinate fields, and OnOK resolves those fields against m_pVisee. The
 * result and the stake-out's target are written only on OK, while the caller's cursor and the
 * field book's current list follow the user's choices straight away. The last function connects
 * this and other stake-out windows to the callbacks of a stake-out.
 */
#include "fieldwork/ui/CDialogImplantationPoint.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/DialogItemText.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/ui/CCarnetView.h"
#include "fielddata/ui/FieldBookExportCommands.h"
#include "fieldwork/Implantation.h"
#include "fieldwork/ui/CDialogPivotImplantation.h"
#include "fieldwork/ui/CImplantationSwitchExDialog.h"
#include "geodesy/XCoord.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "surfaces/ui/PointExtraction.h"
#include "ui/CDialogClavier.h"
#include "ui/XMessageBox.h"
#include "ui/fields/GEntryField.h"

#include <QComboBox>
#include <QWidget>

#include <cstdlib>

namespace {

constexpr std::size_t kMaxName = 30;

// The field-book grid that tells its dialog of the row made current.
class CImplantationGrid : public CCarnetView {
public:
    CImplantationGrid(CKestDoc& doc, CDialogImplantationPoint& dialog)
        : CCarnetView(&doc, &dialog, "COORDONNEES"), m_dialog(dialog) {}
    // The base call comes first so that the dialog, which asks the grid for its current record,
    // sees the new row.
    void SelectRow(int band, int row) override {
        CCarnetView::SelectRow(band, row);
        m_dialog.OnRowSelected();
    }

private:
    CDialogImplantationPoint& m_dialog;
};

// Fifteen characters, right-aligned: 12.5 becomes nine blanks and 12.500. ReadLength trims the
// blanks again.
std::string Length(double value) {
    return platform::text::Format("%15.3lf", value);
}

} // namespace

// The document must have a field book, since its pointer is dereferenced here. result, and view
// and cursor when given, have to outlive the dialog.
CDialogImplantationPoint::CDialogImplantationPoint(CKestDoc& doc, XCoord& result, CImplantation* view,
                                                   int* cursor, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_result(result),
      m_pView(view), m_pCursor(cursor) {}

CDialogImplantationPoint::~CDialogImplantationPoint() = default;

bool CDialogImplantationPoint::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    FillListes();
    m_pGrid = new CImplantationGrid(m_doc, *this);
    m_pGrid->AttachToControl(GetDlgItem(kGrille), &m_fieldBook, nullptr);
    CListeImplantation* list = m_fieldBook.GetCurrentStakeOutList();
    m_pGrid->ShowViseeList(list ? &list->m_arrVisees : nullptr);
    if (QWidget* load = GetDlgItem(kCharger)) load->setEnabled(true);
    if (QWidget* extract = GetDlgItem(kExtraire)) extract->setEnabled(true);
    OnRowSelected();
    // Needed when there is no row to take: OnRowSelected then returns before writing, and the
    // fields show the starting 0.000.
    ShowCoordinates();
    SetFocusField(kNom, true);
    return result;
}

void CDialogImplantationPoint::FillListes() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kListes));
    if (!combo) return;
    // Clearing and refilling would otherwise signal index changes and could switch the current
    // list midway.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItem(QStringLiteral("Aucune"));
    int current = 0;
    for (std::ptrdiff_t i = 0; i < m_fieldBook.m_arrListesImplantation.GetCount(); ++i) {
        const CListeImplantation* list = m_fieldBook.m_arrListesImplantation.GetAt(i);
        combo->addItem(QString::fromStdString(list->m_strName));
        // Entry 0 is "Aucune", so array element i sits at i + 1. OnListeChange takes the 1 off
        // again: combo index 3 is element 2.
        if (list == m_fieldBook.GetCurrentStakeOutList()) current = static_cast<int>(i) + 1;
    }
    combo->setCurrentIndex(current);
}

void CDialogImplantationPoint::OnListeChange() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kListes));
    if (!combo || !m_pGrid) return;
    const int index = combo->currentIndex();
    CListeImplantation* list = index > 0 && index <= m_fieldBook.m_arrListesImplantation.GetCount()
                                   ? m_fieldBook.m_arrListesImplantation.GetAt(index - 1)
                                   : nullptr;
    m_fieldBook.SetCurListeImplantation(list);
    m_pGrid->ShowViseeList(list ? &list->m_arrVisees : nullptr);
    // A negative record, meaning no current row, is stored as 0.
    if (m_pCursor) *m_pCursor = std::max(0, m_pGrid->GetCurrentRecord());
}

void CDialogImplantationPoint::OnRowSelected() {
    if (!m_pGrid) return;
    int record = m_pGrid->GetCurrentRecord();
    CVisee* visee = m_pGrid->GetRowVisee(record);
    if (!visee && record < 0 && m_pGrid->GetArray() && m_pGrid->GetArray()->GetCount() > 0) {
        record = 0;
        visee = m_pGrid->GetRowVisee(0);
    }
    // The grid holds observations only; a station is chosen by typing its coordinates.
    m_pStation = nullptr;
    m_pVisee = visee;
    // Nothing to take: m_pVisee is now null, but the coordinates and the cursor keep their values.
    if (!visee) return;
    m_coord[0] = visee->m_dXpt, m_coord[1] = visee->m_dYpt, m_coord[2] = visee->m_dZpt;
    ShowCoordinates();
    if (m_pCursor) *m_pCursor = record;
}

void CDialogImplantationPoint::ShowCoordinates() {
    SetDialogItemText(this, kX, Length(m_coord[0]));
    SetDialogItemText(this, kY, Length(m_coord[1]));
    SetDialogItemText(this, kZ, Length(m_coord[2]));
}

double CDialogImplantationPoint::ReadLength(int id) const {
    // The string is built because strtod needs terminated text. It stops at the first character
    // that cannot belong to the number: "12.5 m" gives 12.5, an empty field 0.
    return std::strtod(std::string(platform::text::Trim(DialogItemText(this, id))).c_str(), nullptr);
}

// A change of the name searches again from the start, "Suivant" goes on from the present place.
// The search mode is borrowed: set to points for this one call and put back whether or not a match
// is found.
void CDialogImplantationPoint::Search(bool fromStart) {
    std::string key = DialogItemText(this, kNom).substr(0, kMaxName);
    if (key.empty() || !m_pGrid) return;
    CCarnetView::SetSearchText(key);
    const int mode = m_pGrid->m_nSearchMode;
    m_pGrid->m_nSearchMode = kCarnetSearchPoint;
    if (m_pGrid->FindNext(fromStart)) OnRowSelected();
    m_pGrid->m_nSearchMode = mode;
}

bool CDialogImplantationPoint::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Commands raised while the window is being built could reach the handlers before the grid
    // exists.
    if (!IsCreated()) return GModalDialog::OnCommand(wParam, sender);
    const std::uint32_t id = platform::CommandId(wParam), code = platform::CommandCode(wParam);
    if (id == kListes && code == platform::kNotifySelChange) {
        OnListeChange();
        return true;
    }
    if (id == kNom && code == platform::kNotifyChange) {
        Search(true);
        return true;
    }
    if (code == platform::kNotifyClicked && id == kSuivant) {
        Search(false);
        return true;
    }
    if (code == platform::kNotifyClicked && id == kCharger) {
        // The file becomes a new list, made current and shown.
        if (ImportStakeOutList(m_doc, this)) {
            FillListes();
            // FillListes blocks the combo's signals, so the change to the new list is carried out
            // by hand.
            OnListeChange();
        }
        return true;
    }
    if (code == platform::kNotifyClicked && id == kExtraire) {
        // The points of the drawing go to a stake-out list per layer.
        if (ExtractPointsFromDessin(m_doc, true, this)) {
            FillListes();
            OnListeChange();
        }
        return true;
    }
    if (code == platform::kNotifyClicked && id == kClavier) {
        std::string text = DialogItemText(this, kNom).substr(0, kMaxName);
        // The keypad edits text through this pointer, so text must outlive it; the name field
        // changes only if the keypad ends with OK.
        GEntryField field(5, kNom, &text, -1, -1);
        CDialogClavier keypad(QStringLiteral("Point à implanter"), field, true, this);
        if (keypad.DoModal() == platform::kIdOk) SetDialogItemText(this, kNom, text.substr(0, kMaxName));
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogImplantationPoint::OnOK() {
    // The fields carry three decimals: an observation at 1000.1234 reads back as 1000.123, which
    // lies within the millimetre, so its own unrounded value is kept.
    const CChoixPoint c =
        ResolveChoixPoint(m_doc, ReadLength(kX), ReadLength(kY), ReadLength(kZ), m_pVisee, m_pStation);
    if (m_pView) {
        m_pView->m_pCibleObjet = nullptr;
        m_pView->m_nCible = c.index;
    }
    m_result = XCoord(c.x, c.y, c.z);
    EndDialog(platform::kIdOk);
}

void InstallImplantationDialogs(CImplantation& implantation, CKestDoc& doc, QWidget* parent) {
    // The callbacks are stored in the very object view points to; a copy of that object would
    // still write to the first one. doc and parent must last as long as the callbacks too.
    CImplantation* view = &implantation;
    implantation.pointDialog = [view, &doc, parent](XCoord& result, int* cursor) {
        CDialogImplantationPoint dialog(doc, result, view, cursor, parent);
        return dialog.Run();
    };
    implantation.choiceDialog = [parent, &doc] {
        CImplantationSwitchExDialog dialog(CImplantationSwitchExDialog::kEntryTemplateId, parent, &doc);
        return dialog.Run();
    };
    implantation.lineChoiceDialog = [parent] {
        CImplantationSwitchExDialog dialog(CImplantationSwitchExDialog::kLineTemplateId, parent);
        return dialog.Run();
    };
    implantation.pivotDialog = [view, &doc, parent] {
        CDialogPivotImplantation dialog(doc, *view, parent);
        dialog.Run();
    };
    implantation.beep = [](unsigned type) { XMessageBeep(type); };
}
