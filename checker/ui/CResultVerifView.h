// The results pane of a rule-book run, under the drawing: one read-only row
// per failure of the document's rule book (the rule's REGLE fields and the
// failing entity's ENTITE fields), the selection of the failing entities in
// the drawing, and the commands that run the rules again.
#pragma once

#include "checker/rulebook/CResultVerif.h"
#include "document/XDocumentView.h"
#include "entities/XEntity.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <functional>
#include <memory>
#include <vector>

class CCahierDesCharges;
class CKestDoc;
class CRegle;
class XPopupMenu;
class XRowArray;

struct XResultVerifViewDico {
    XDico m_dico;
};

class CResultVerifView : private XResultVerifViewDico, public KestArrayView, public XDocumentView {
public:
    static constexpr int kViewKind = 546;
    static constexpr const char* kClassName = "CResultVerifView";
    // The row menu's items.
    enum MenuCommand : int {
        kMenuSelectAll = 6475,
        kMenuSelectRule = 6474,
        kMenuSelectEntities = 6479,
        kMenuVerifyRule = 6477,
        kMenuShowRule = 1,
    };

    explicit CResultVerifView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CResultVerifView() override;

    CCahierDesCharges& Book();
    // The results' records among the grid's selection, in selection order.
    std::vector<int> GetSelectedRecords() const;
    void RefreshRows();

    // The selection commands: the failing entities into the drawing's
    // selection; results without entity are passed over.
    void SelectAll();
    void SelectRowEntities();
    void SelectRuleEntities();
    // Runs again: the first selected row's rule, the rules with errors, all.
    void VerifyRule();
    void VerifyRulesWithErrors();
    void VerifyAll();
    // Opens the first selected row's rule in the criterion dialog.
    void ShowRule();
    XPopupMenu BuildRowMenu() const;

    // Makes the drawing the active pane of the frame (6485); installed by
    // the frame that holds both.
    static std::function<void(CResultVerifView&)>& ActivateDrawing();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnUpdate(const void* sender, int hint, const void* object) override;
    void OnInitialUpdate() override;
    bool InsertRowAt(int) override { return false; }
    bool DeleteSelection(bool) override { return false; }
    void SetDocumentModified(bool modified) override;
    std::string GetSelectionText() override { return {}; }
    void CopyToClipboard() override {}
    bool DrawCustomCell(const std::string& variable, QPainter& dc, int pane, int row,
                        const std::string& format, const QRect& rect) override;
    void OnGridRightClick(Qt::KeyboardModifiers modifiers, QPoint point) override;
    std::vector<std::string> CommandScopes() const override {
        return {kCommandScope, kClassName, kPrintScope};
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildColumns();
    void Rerun(const std::vector<CRegle*>& rules);
    void SelectWhere(const std::function<bool(const CResultVerif&)>& which, int hint);

    CKestDoc* m_pKestDoc;
    XEntityRecord m_entityRecord;
    std::unique_ptr<XRowArray> m_pResultRows;
};
