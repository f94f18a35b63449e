// The rule view of a survey document: one row per rule of the document's
// rule book (the record REGLE), edited in place or in the criterion dialog,
// with the commands that make, open, save, rename, copy, print and run rule
// books.
#pragma once

#include "document/XDocumentView.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCahierDesCharges;
class CKestDoc;
class CRegle;
class XRowArray;

struct XVerifViewDico {
    XDico m_dico;
};

class CVerifView : private XVerifViewDico, public KestArrayView, public XDocumentView {
public:
    static constexpr int kViewKind = 554;
    static constexpr const char* kClassName = "CVerifView";
    static constexpr std::size_t kMaxSelectionText = 32500;

    explicit CVerifView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CVerifView() override;

    CCahierDesCharges& Book();
    int GetCurrentRecord() const;
    // The selected rules' records, in the order of the grid's selection.
    std::vector<int> GetSelectedRecords() const;
    void RefreshRows();

    // The criterion dialog in rule mode on a rule; true on OK. The windows
    // above may put another editor in its place (the tests do).
    static bool EditRule(CRegle& rule, QWidget* parent);
    static std::function<bool(CRegle&, QWidget*)>& RuleEditor();

    // What the rule view asks of the windows above it: show the results
    // pane under the drawing view, brought forward, after a run; and bring
    // the drawing open in AutoCAD into the document (false when it could
    // not, with its message shown).
    struct Services {
        std::function<void(CKestDoc&)> showResults;
        std::function<bool(CKestDoc&)> importFromAutocad;
    };
    static Services& CommandServices();

    // The commands of the view.
    bool EditCurrentRule();
    void NewNamedBook();
    void OpenBook();
    void NewBook();
    void RenameBook();
    void VerifyAll();
    void VerifySelected();
    void ReplaceDrawingAndVerify();
    void FindNext();
    void CopyToClipboard(bool cut);
    bool Paste();
    // Asks to save a modified book before the window closes: false when the
    // window stays open.
    bool CanClose();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnUpdate(const void* sender, int hint, const void* object) override;
    void OnInitialUpdate() override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    bool InsertRowAt(int index) override;
    bool DeleteSelection(bool confirm) override;
    void SetDocumentModified(bool modified) override;
    std::string GetSelectionText() override;
    // A drag offers the selected rules (the dragged one when it is not
    // selected) as the clipboard does; a drop never moves or takes rules.
    std::string GetDragBytes(int record) override;
    bool DropRows(platform::Archive& archive) override;
    std::vector<std::string> CommandScopes() const override {
        return {kCommandScope, kClassName, kPrintScope};
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildColumns();
    void ShowResults();

    CKestDoc* m_pKestDoc;
    std::unique_ptr<XRowArray> m_pRuleRows;
};
