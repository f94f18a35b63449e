// The sheet-box list: names in document order, the first selected, each
// button on the selected box only, the street update over every box.
#include "checker/ui/CListeCasesDialog.h"
#include "gis/sheets/XCase.h"
#include "gis/sheets/XCaseDocument.h"
#include "settings/XMessageHook.h"
#include "tests/ui/UiTestApp.h"

#include <QAbstractButton>
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Hands back the list as it stands and owns none of the boxes, so a test can empty it while the
// boxes themselves stay alive.
class FakeCases : public XCaseDocument {
public:
    std::vector<XCase*> GetCases() const override { return m_cases; }
    std::vector<XCase*> m_cases;
};

// Keeps the boxes alive and lists them in the fake document in the order of the names. Each box is
// allocated by itself, so the pointers in the document stay valid when the owning vector grows.
struct Boxes {
    explicit Boxes(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            owned.push_back(std::make_unique<XCase>());
            owned.back()->m_idFich[XCase::kFp2].m_strNom = name;
            document.m_cases.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<XCase>> owned;
    FakeCases document;
};

// Records what the box operations were asked, and restores the empty ones.
struct RecordedOperations {
    RecordedOperations() {
        // This is one table shared by all dialogs, so the entries set here stay in force until the
        // destructor puts empty ones back. They capture this object, which must not be outlived by
        // them.
        auto& ops = CListeCasesDialog::BoxOperations();
        ops.editCase = [this](XCase& box, QWidget*) {
            edited.push_back(box.m_idFich[XCase::kFp2].m_strNom);
            // The return values play the user: false is Cancel in the box dialog, true is OK in
            // the street dialog, and kIdNo below refuses each question.
            return false;
        };
        ops.editVoies = [this](XCase& box, QWidget*) {
            streets.push_back(box.m_idFich[XCase::kFp2].m_strNom);
            return true;
        };
        ops.updateVoiesFromTextes = [this](XCase& box) {
            updated.push_back(box.m_idFich[XCase::kFp2].m_strNom);
            return 0;
        };
        // The handler in force before is kept so that the destructor can restore it.
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            questions.push_back(text);
            return kIdNo;
        });
    }
    ~RecordedOperations() {
        CListeCasesDialog::BoxOperations() = {};
        SetXMessageHandler(previous);
    }
    std::vector<std::string> edited, streets, updated, questions;
    int repaints = 0;
    XMessageHandler previous;
};

// Goes through the real button, so a disabled one would do nothing, as in Qt itself.
void Click(CListeCasesDialog& d, int id) {
    qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->click();
}

} // namespace

TEST(ListeCasesDialog, ListsTheBoxesInDocumentOrderAndActsOnTheSelectedOne) {
    kst::test::EnsureApplication();
    Boxes boxes{"3520-2", "1010-7", "2045-1"};
    RecordedOperations ops;
    CListeCasesDialog d(boxes.document, [&ops] { ++ops.repaints; });
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CListeCasesDialog::kCases));
    ASSERT_EQ(list->count(), 3);
    // Not sorted: a line index is a box index.
    EXPECT_EQ(list->item(0)->text().toStdString(), "3520-2");
    EXPECT_EQ(list->item(1)->text().toStdString(), "1010-7");
    EXPECT_EQ(list->item(2)->text().toStdString(), "2045-1");
    EXPECT_EQ(list->currentRow(), 0);
    // The long label is wrapped, not cut.
    const QString label = qobject_cast<QAbstractButton*>(d.GetDlgItem(CListeCasesDialog::kMiseAJourVoies))->text();
    EXPECT_GT(label.count('\n'), 0);
    // simplified() turns each line break into a space, so the full wording can be compared
    // wherever the label was wrapped.
    EXPECT_EQ(label.simplified().toStdString(),
              "Mise à jour des listes des voies suivant les textes existants dans le dessin");
    d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/lorvex-sheet-boxes.png"));

    list->setCurrentRow(2);
    Click(d, CListeCasesDialog::kRenseigner);
    Click(d, CListeCasesDialog::kEditerVoies);
    EXPECT_EQ(ops.edited, std::vector<std::string>{"2045-1"});
    EXPECT_EQ(ops.streets, std::vector<std::string>{"2045-1"});
    // Cancel in the box dialog repaints nothing; OK in the street dialog does.
    EXPECT_EQ(ops.repaints, 1);

    // Emitting the signal does not change the current row, which is still 2 here. The second
    // emission follows setCurrentRow(1), so the last box edited must be 1010-7.
    emit list->itemDoubleClicked(list->item(1));
    list->setCurrentRow(1);
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(ops.edited.back(), "1010-7");

    // No to the question cuts nothing.
    Click(d, CListeCasesDialog::kDecouper);
    ASSERT_EQ(ops.questions.size(), 1u);
    EXPECT_EQ(ops.questions[0], "Voulez-vous découper le casé 1010-7?");

    // Every box, in order, whatever the selection.
    list->setCurrentRow(-1);
    // Row -1 means that nothing is selected. The update must still reach the three boxes, in
    // document order.
    Click(d, CListeCasesDialog::kMiseAJourVoies);
    EXPECT_EQ(ops.updated, (std::vector<std::string>{"3520-2", "1010-7", "2045-1"}));
}

TEST(ListeCasesDialog, WithoutBoxesOrSelectionTheButtonsDoNothing) {
    kst::test::EnsureApplication();
    RecordedOperations ops;
    for (const bool withBoxes : {false, true}) {
        // There is no default constructor, so Boxes{} runs the one taking a list, with no names in
        // it, and gives an empty document.
        Boxes boxes = withBoxes ? Boxes{"A"} : Boxes{};
        CListeCasesDialog d(boxes.document, [&ops] { ++ops.repaints; });
        ASSERT_TRUE(d.Create());
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CListeCasesDialog::kCases));
        EXPECT_EQ(list->count(), withBoxes ? 1 : 0);
        list->setCurrentRow(-1);
        for (int id : {CListeCasesDialog::kRenseigner, CListeCasesDialog::kEditerVoies, CListeCasesDialog::kDecouper})
            Click(d, id);
        // A box gone from the document since the list was filled.
        if (withBoxes) {
            list->setCurrentRow(0);
            // The list still shows one line while the document has no box left, so row 0 no longer
            // leads to a box. The buttons must check this against the document, not against the
            // list.
            boxes.document.m_cases.clear();
            Click(d, CListeCasesDialog::kRenseigner);
            Click(d, CListeCasesDialog::kDecouper);
        }
        // The document is empty in both rounds by now, so the update has no box to work on and
        // nothing is recorded.
        Click(d, CListeCasesDialog::kMiseAJourVoies);
    }
    EXPECT_TRUE(ops.edited.empty());
    EXPECT_TRUE(ops.streets.empty());
    EXPECT_TRUE(ops.questions.empty());
    EXPECT_TRUE(ops.updated.empty());
}
