/*
 * Lists the document's sheet boxes in a modal dialog and routes its buttons to operations on them.
 * The list stores names only: SelectedCase turns the current row back into a box by index, so rows
 * and boxes must keep the same order. Editing and street updates are function objects in one
 * shared XCaseListOperations, and a button whose function is not set does nothing. After a
 * successful edit, Redraw updates the box's cells and then calls the repaint callback.
 */
#include "checker/ui/CListeCasesDialog.h"

#include "gis/sheets/XCase.h"
#include "gis/sheets/XCaseDocument.h"
#include "platform/gui/Commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QStringList>

#include <utility>

// Built on the first call and shared from then on; the mutable reference lets other code set the
// functions that the dialog looks up at each click.
XCaseListOperations& CaseListOperations() {
    static XCaseListOperations operations;
    return operations;
}

CListeCasesDialog::Operations& CListeCasesDialog::BoxOperations() {
    return CaseListOperations();
}

void ShowCaseList(XCaseDocument& document, std::function<void()> repaint, QWidget* parent) {
    CListeCasesDialog dialog(document, std::move(repaint), parent);
    dialog.DoModal();
}

CListeCasesDialog::CListeCasesDialog(XCaseDocument& document, std::function<void()> repaint, QWidget* parent)
    : GDialog(kTemplateId, parent), m_document(document), m_repaint(std::move(repaint)) {}

CListeCasesDialog::~CListeCasesDialog() = default;

bool CListeCasesDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCases))) {
        // A sorted list would make SelectedCase return the wrong box, since row i is taken as box
        // i.
        list->setSortingEnabled(false);
        for (const XCase* box : m_document.GetCases())
            list->addItem(QString::fromStdString(box->m_idFich[XCase::kFp2].m_strNom));
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnRenseigner(); });
        if (list->count() > 0) list->setCurrentRow(0);
    }
    // A push button does not wrap its text: the long label is broken into
    // lines that fit the button.
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(kMiseAJourVoies))) {
        const QFontMetrics metrics(button->font());
        const int width = button->width() - 12;
        QStringList lines;
        for (const QString& word : button->text().split(' ', Qt::SkipEmptyParts)) {
            // Words are packed greedily. With a button 112 wide, 100 is left for text: a line of
            // 60 that would reach 110 with the next word is closed and the word starts a new one.
            // A single word wider than the limit still gets its own line.
            if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + ' ' + word) <= width)
                lines.back() += ' ' + word;
            else
                lines.push_back(word);
        }
        button->setText(lines.join('\n'));
    }
    return result;
}

XCase* CListeCasesDialog::SelectedCase() const {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCases));
    const int row = list ? list->currentRow() : -1;
    // The boxes are fetched again at each call, so a row left over from a longer list gives null
    // instead of reading past the end.
    const std::vector<XCase*> boxes = m_document.GetCases();
    if (row < 0 || static_cast<std::size_t>(row) >= boxes.size()) return nullptr;
    return boxes[static_cast<std::size_t>(row)];
}

void CListeCasesDialog::Redraw(XCase& box) {
    // The cells are updated first so that the repaint shows their new content. The callback may be
    // empty.
    box.UpdateIdentificationCells();
    if (m_repaint) m_repaint();
}

void CListeCasesDialog::OnRenseigner() {
    XCase* box = SelectedCase();
    const auto& edit = BoxOperations().editCase;
    if (!box || !edit) return;
    // A false result leaves the box's cells as they are and triggers no repaint.
    if (edit(*box, QApplication::activeWindow())) Redraw(*box);
}

void CListeCasesDialog::OnEditerVoies() {
    XCase* box = SelectedCase();
    const auto& edit = BoxOperations().editVoies;
    if (!box || !edit) return;
    if (edit(*box, QApplication::activeWindow())) Redraw(*box);
}

void CListeCasesDialog::OnMiseAJourVoies() {
    const auto& update = BoxOperations().updateVoiesFromTextes;
    if (!update) return;
    // Runs over all the document's boxes, whatever line is selected.
    for (XCase* box : m_document.GetCases()) {
        // A result of 0 or less skips the box, so its existing street cells are kept; a result of
        // 3 has them replaced and rewritten.
        if (update(*box) <= 0) continue;
        // The street cells first, then their texts.
        box->ReplaceVoieCells();
        box->RewriteVoieCells();
    }
}

void CListeCasesDialog::OnDecouper() {
    if (XCase* box = SelectedCase()) box->AskAndExportCaseFiles();
}

bool CListeCasesDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kRenseigner:
            OnRenseigner();
            return true;
        case kEditerVoies:
            OnEditerVoies();
            return true;
        case kMiseAJourVoies:
            OnMiseAJourVoies();
            return true;
        case kDecouper:
            OnDecouper();
            return true;
        default:
            break;
        }
    }
    // Other controls and other notifications go to the base dialog.
    return GDialog::OnCommand(wParam, sender);
}
