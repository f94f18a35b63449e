/*
 * Runs the dialog that fits the kind of a code, for a new code and for an existing one. For a new
 * code the list offers five kinds and OnOK opens the dialog of the chosen one; for an existing
 * code EditExisting picks it from the code's type and options. Both take the dialogs other than
 * the point's from the shared table returned by Dialogs. InstallCodeEditDialogs connects the two
 * paths to the hooks of CCode.
 */
#include "codification/ui/CInsererCodeDialog.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CodeKindDialogs.h"
#include "document/XDocCodification.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"

#include <QListWidget>

// One table serves the whole program, and callers fill it through the reference. An empty entry
// means that the kind has no dialog.
CInsererCodeDialog::KindDialogs& CInsererCodeDialog::Dialogs() {
    static KindDialogs dialogs;
    return dialogs;
}

CInsererCodeDialog::CInsererCodeDialog(XDocCodification* doc, CCode* code, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pCode(code) {}

bool CInsererCodeDialog::OnInitDialog() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kKinds));
    if (list) {
        const KindDialogs& d = Dialogs();
        // The point dialog is built in, so its row is enabled whatever the table holds. OnOK
        // recognises a row by its text, so each id used here must have its branch there.
        const std::pair<unsigned, bool> kinds[] = {{33351, true},
                                                   {33354, bool(d.block)},
                                                   {26262, bool(d.label)},
                                                   {33352, bool(d.alignment)},
                                                   {58802, bool(d.macro)}};
        for (const auto& [id, ready] : kinds) {
            auto* item = new QListWidgetItem(QString::fromStdString(GetString(id)), list);
            if (!ready) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        }
        // The first row is the point, so the dialog opens on a kind that can be confirmed.
        list->setCurrentRow(0);
        // A double-click confirms the kind at once.
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    }
    const bool result = GDialog::OnInitDialog();
    if (list) list->setFocus();
    return result;
}

void CInsererCodeDialog::OnOK() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kKinds));
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // Without a code, or on a missing or greyed row, no kind dialog is run and the base class
    // handles OK.
    if (!m_pCode || !item || !(item->flags() & Qt::ItemIsEnabled)) return GDialog::OnOK();
    const std::string text = item->text().toStdString();
    const KindDialogs& d = Dialogs();
    bool confirmed = false;
    if (text == GetString(33351)) {
        CCodePointDialog dialog(m_pCode, this, 0);
        confirmed = dialog.DoModal() == platform::kIdOk;
    } else if (text == GetString(33354)) {
        // Testing the entry first matters, because calling an empty std::function throws.
        confirmed = d.block && d.block(*m_pCode, this, 0);
    } else if (text == GetString(26262)) {
        // Labels and blocks share the type kSymbol, and EditExisting tells them apart by this
        // option, so it is set before the label dialog runs. The main deport also gets its
        // starting values first: scales of 1, as text and as number, width 0, depth 2 and plan
        // "0".
        m_pCode->SetOption(CCode::kEtiquette, true);
        if (CDeport* main = m_pCode->GetDeport(0)) {
            main->m_strEchelleX = main->m_strEchelleY = main->m_strEchelleZ = "1";
            main->m_dEchelleY = 1.0;
            main->m_ptRef[2][0] = 0.0; // LARGEUR
            main->m_ptRef[2][1] = 2.0; // PROFONDEUR
            main->m_strPlan = "0";
        }
        confirmed = d.label && d.label(*m_pCode, this, 0);
    } else if (text == GetString(33352)) {
        confirmed = d.alignment && d.alignment(*m_pCode, this, 0);
    } else if (text == GetString(58802)) {
        // The code is made a macro before its dialog opens, so the dialog receives it with its
        // type set.
        m_pCode->m_nMacroType = 1;
        m_pCode->m_nType = CCode::kMacro;
        confirmed = d.macro && d.macro(*m_pCode, this, 0);
    } else {
        return GDialog::OnOK();
    }
    // A cancelled kind leaves the choice open for another one.
    if (confirmed) GDialog::OnOK();
}

// The final 1 tells the kind dialog that the code already exists; OnOK passes 0 for a new one.
bool CInsererCodeDialog::EditExisting(CCode& code, QWidget* parent) {
    const KindDialogs& d = Dialogs();
    switch (code.m_nType) {
    case CCode::kPoint: {
        CCodePointDialog dialog(&code, parent, 1);
        return dialog.DoModal() == platform::kIdOk;
    }
    case CCode::kSymbol:
        if (code.TestOption(CCode::kEtiquette)) return d.label && d.label(code, parent, 1);
        return d.block && d.block(code, parent, 1);
    case CCode::kAlignment:
        return d.alignment && d.alignment(code, parent, 1);
    case CCode::kMacro:
        return d.macro && d.macro(code, parent, 1);
    default:
        return false;
    }
}

// The parent is captured as a bare pointer, so it must live as long as these hooks can be called.
void InstallCodeEditDialogs(QWidget* parent) {
    InstallCodeKindDialogs();
    // The hooks in place are taken out by setting an empty set, then put back with only edit and
    // editNew replaced, which keeps the others.
    CCode::Dialogs dialogs = CCode::SetDialogs({});
    dialogs.edit = [parent](CCode& code) { return CInsererCodeDialog::EditExisting(code, parent); };
    dialogs.editNew = [parent](CCode& code) {
        CInsererCodeDialog dialog(dynamic_cast<XDocCodification*>(code.GetDocument()), &code, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    CCode::SetDialogs(std::move(dialogs));
}
