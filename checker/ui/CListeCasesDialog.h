// The document's sheet boxes by name, in document order (line i is box i),
// and the operations on the selected one: fill in its records, edit its
// streets, cut it into its deliverables; and the street update of every box
// from the drawing's texts.
#pragma once

#include "checker/ui/CheckerAsks.h"
#include "ui/GDialog.h"

#include <functional>

class XCase;
class XCaseDocument;

class CListeCasesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6013;
    enum Control : int {
        kCases = 1173,
        kRenseigner = 4264,
        kEditerVoies = 4267,
        kMiseAJourVoies = 4265,
        kDecouper = 34215,
    };

    // The box operations (checker/ui/CheckerAsks.h).
    using Operations = XCaseListOperations;
    static Operations& BoxOperations();

    // The document holds the box list; repaint shows a box redrawn.
    CListeCasesDialog(XCaseDocument& document, std::function<void()> repaint, QWidget* parent = nullptr);
    ~CListeCasesDialog() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnRenseigner();
    void OnEditerVoies();
    void OnMiseAJourVoies();
    void OnDecouper();

protected:
    bool OnInitDialog() override;

private:
    // The box of the selected line; null with no selection or a line
    // beyond the document's boxes.
    XCase* SelectedCase() const;
    void Redraw(XCase& box);

    XCaseDocument& m_document;
    std::function<void()> m_repaint;
};
