// What the checker's windows ask the user, as the drawing window's commands
// reach them: the sheet boxes' list with the box operations it asks
// through, the faults of a base-map check, a conversion table's rules and
// the drawing's georeferencing.
#pragma once

#include <functional>

class CConvertionV3V2Table;
class CKestDoc;
class CVerificateurFondDePlan;
class QWidget;
class XCase;
class XCaseDocument;
class XFondDePlanView;

namespace platform::drawing {
class DgnDatabase;
}

// The box dialogs belong to the sheet-box tool, which installs them here.
// Each edit answers true on OK; the street update answers how many streets
// it found in the drawing's texts.
struct XCaseListOperations {
    std::function<bool(XCase&, QWidget* parent)> editCase;
    std::function<bool(XCase&, QWidget* parent)> editVoies;
    std::function<int(XCase&)> updateVoiesFromTextes;
};
XCaseListOperations& CaseListOperations();

// "Liste des casés": the document's boxes, modal; repaint shows a box
// redrawn.
void ShowCaseList(XCaseDocument& document, std::function<void()> repaint, QWidget* parent);

// The faults of a base-map check, modal; a chosen fault is shown in view.
void ShowBaseMapErrors(const CVerificateurFondDePlan& checker, XFondDePlanView* view, QWidget* parent);

// The rule dialog on a loaded table, modal; the caller keeps the table.
void EditerTableConvertion(CConvertionV3V2Table& table, QWidget* parent = nullptr);

// "Géoréférencement": the dialog, the question, then the drawing moved into
// the projection and the homologous points filed. True when the drawing
// moved.
bool RunGeoreferencement(CKestDoc& doc, platform::drawing::DgnDatabase* drawing, QWidget* parent,
                         const std::function<void()>& repaint);
