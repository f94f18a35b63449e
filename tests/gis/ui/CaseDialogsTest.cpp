// The dialogs of a map-sheet box: its records with the sheet kind and the
// generalisation to the other boxes, and its street list edited one street
// at a time with one principal street.
#include "entities/XEntityDocument.h"
#include "gis/sheets/XCase.h"
#include "gis/sheets/XCaseDocument.h"
#include "gis/ui/CEditerCaseDialog.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/gui/Dialog.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A document of boxes whose drawing has no cell level: the records change,
// no cell is placed.
class BoxDoc : public XEntityDocument, public XCaseDocument {
public:
    // Takes ownership of the entity, which then lives as long as the document.
    void AppendEntity(XEntity* entity, bool) override { owned.emplace_back(entity); }
    platform::drawing::DgnDatabase* GetDgnDatabase() const override { return &db; }
    void RegenerateDgnView() override { ++regenerations; }
    std::vector<XCase*> GetCases() const override { return cases; }
    // boxes owns each box and cases lists the same boxes as plain pointers, in the same order.
    // Since each box is allocated on its own, a reference returned here stays valid when another
    // Add makes the vectors grow.
    XCase& Add() {
        auto box = std::make_unique<XCase>();
        box->m_pDoc = this;
        cases.push_back(box.get());
        boxes.push_back(std::move(box));
        return *cases.back();
    }
    std::vector<XCase*> cases;
    std::vector<std::unique_ptr<XCase>> boxes;
    // Mutable because the const GetDgnDatabase hands out a pointer through which the database can
    // be changed.
    mutable platform::drawing::DgnDatabase db;
    std::vector<std::unique_ptr<XEntity>> owned;
    int regenerations = 0;
};

// Answers the questions with `answer` and records every text shown.
struct Messages {
    // The responder captures this object, so it has to stay alive while dialogs may show messages;
    // the destructor removes the responder. Every message gets the same answer, a question and a
    // plain notice alike.
    explicit Messages(int answer = platform::kIdYes) {
        SetXMessageBoxResponder([this, answer](XMessageBoxDialog& box) {
            shown.push_back(box.Text());
            return answer;
        });
    }
    ~Messages() { SetXMessageBoxResponder(nullptr); }
    std::vector<std::string> shown;
};

// The id must be that of a button in a dialog already created.
void Click(platform::Dialog& d, int id) {
    qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->click();
}
// The assertion leaves this helper only: when the field is missing the failure is recorded and the
// calling test goes on.
void Type(platform::Dialog& d, int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(QString::fromUtf8(text));
}
std::string ComboText(platform::Dialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id))->currentText().toStdString();
}

std::unique_ptr<CIDVOIE> Voie(const std::string& name, int principal = 0) {
    auto v = std::make_unique<CIDVOIE>();
    v->m_strVoie = name;
    v->m_bPrincipale = principal;
    return v;
}

std::vector<std::string> Names(const XCase& box) {
    std::vector<std::string> names;
    for (const auto& v : box.m_arrVoies) names.push_back(v->m_strVoie);
    return names;
}

} // namespace

TEST(CaseDialogs, TheBoxDialogShowsTheSheetKindAndScaleAndStoresWhatIsChosen) {
    kst::test::EnsureApplication();
    // Codes 0 and 1 have names of their own; another code shows as Autre and is stored as 3. So a
    // box with 7 comes back with 3 even though nothing was chosen, while 0 and 1 are stored
    // unchanged unless another kind is picked.
    const struct {
        const char* code;
        const char* shown;
        const char* chosen; // nullptr keeps what is shown
        const char* stored;
    } cases[] = {
        {"0", "Folio", nullptr, "0"}, {"1", "Casé", nullptr, "1"}, {"7", "Autre", nullptr, "3"},
        {"1", "Casé", "Autre", "3"},  {"3", "Autre", "Folio", "0"},
    };
    for (const auto& c : cases) {
        BoxDoc doc;
        XCase& box = doc.Add();
        box.m_idFdp.m_strTypeFeuille = c.code;
        // The spaces around the stored projection must be dropped for the list to show L93.
        box.m_idLoc.m_strProjection = " L93 ";
        // The scale is stored in hundreds: 2 is shown as 200 and 5 as 500. Tying it to the code
        // lets one table of cases cover both.
        box.m_idLoc.m_nEchelle = c.code[0] == '0' ? 2 : 5;
        CEditerCaseDialog d(box);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(ComboText(d, CEditerCaseDialog::kTypeFeuille), c.shown) << c.code;
        EXPECT_EQ(ComboText(d, CEditerCaseDialog::kProjection), "L93");
        // Saves a picture for one case only, the box with code 1 left as it is.
        if (c.chosen == nullptr && c.code[0] == '1')
            d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/sheet-box-records.png"));
        EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(CEditerCaseDialog::kEchelle))->text().toStdString(),
                  c.code[0] == '0' ? "200" : "500");
        if (c.chosen)
            qobject_cast<QComboBox*>(d.GetDlgItem(CEditerCaseDialog::kTypeFeuille))
                ->setCurrentText(QString::fromUtf8(c.chosen));
        Type(d, CEditerCaseDialog::kNom, "3520-2");
        Type(d, 4320, "0.80"); // the depth of the first electricity network
        // OK is what writes the fields into the box's records, so the checks on the box come after
        // it.
        Click(d, platform::kIdOk);
        EXPECT_EQ(d.result(), platform::kIdOk);
        EXPECT_EQ(box.m_idEle.m_strProfondeur[0], "0.80");
        EXPECT_EQ(box.m_idFdp.m_strTypeFeuille, c.stored) << c.code << " " << (c.chosen ? c.chosen : "");
        // The sheet name is the name of all four files.
        for (int network : {XCase::kFp2, XCase::kEl2, XCase::kGz2, XCase::kAr2})
            EXPECT_EQ(box.m_idFich[network].m_strNom, "3520-2");
    }
}

TEST(CaseDialogs, GeneralisingCopiesOnlyTheSharedRecordsToTheOtherBoxes) {
    kst::test::EnsureApplication();
    // Each answer gets a fresh document, so what Yes copies cannot hide a fault in the run with
    // No.
    for (const int answer : {platform::kIdNo, platform::kIdYes}) {
        BoxDoc doc;
        XCase& box = doc.Add();
        XCase& other = doc.Add();
        // The other box starts with values of its own in the records that must survive: sheet
        // name, creation year of the electricity file, scale, code and streets. Without them a
        // copy that went too far would go unnoticed.
        other.m_idFich[XCase::kFp2].m_strNom = "9999-9";
        other.m_idFich[XCase::kEl2].m_strCreation = "1990";
        other.m_idLoc.m_nEchelle = 5;
        other.m_idLoc.m_strCode = "123";
        other.m_arrVoies.push_back(Voie("RUE BASSE"));
        // Set on the record and not typed into the dialog, so its arrival in the other box shows
        // that stored values are copied along with those entered.
        box.m_idFich[XCase::kFp2].m_strTexte2 = "FDP";
        box.m_idFdp.m_strTypeFeuille = "0";
        box.m_arrVoies.push_back(Voie("RUE HAUTE"));
        Messages messages(answer);
        CEditerCaseDialog d(box);
        ASSERT_TRUE(d.Create());
        Type(d, CEditerCaseDialog::kNom, "3520-2");
        // The checks below tie these ids to records: 4271 is the creation of the base-map file and
        // 4272 its update, 4273 the centre, 4274 the agency, 4283 the zone and 4284 the sector.
        Type(d, 4271, "2019");
        Type(d, 4272, "2024");
        Type(d, 4275, "2001");
        Type(d, 4273, "Centre Sud");
        Type(d, 4274, "Agence 4");
        Type(d, 4283, "Zone A");
        Type(d, 4284, "Secteur 12");
        qobject_cast<QComboBox*>(d.GetDlgItem(CEditerCaseDialog::kTypePlan))->setCurrentText("BDU");
        Click(d, CEditerCaseDialog::kGeneraliser);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0],
                  "Voulez-vous généraliserles informations saisies à l'ensemble des casés?");
        // No stops everything before the fields are read: even this box keeps an empty centre,
        // although "Centre Sud" was typed.
        if (answer == platform::kIdNo) {
            EXPECT_EQ(other.m_idLoc.m_strCentre, "");
            EXPECT_EQ(box.m_idLoc.m_strCentre, "");
            continue;
        }
        // What this box says of the base map and its place...
        EXPECT_EQ(other.m_idFich[XCase::kFp2].m_strTexte2, "FDP");
        EXPECT_EQ(other.m_idFich[XCase::kFp2].m_strCreation, "2019");
        EXPECT_EQ(other.m_idFich[XCase::kFp2].m_strMiseAJour, "2024");
        EXPECT_EQ(other.m_idLoc.m_strCentre, "Centre Sud");
        EXPECT_EQ(other.m_idLoc.m_strAgence, "Agence 4");
        EXPECT_EQ(other.m_idFdp.m_strTypePlan, "BDU");
        EXPECT_EQ(other.m_idFdp.m_strTypeFeuille, "0");
        EXPECT_EQ(other.m_idFdp.m_strZone, "Zone A");
        EXPECT_EQ(other.m_idFdp.m_strSecteur, "Secteur 12");
        // ... and not what is its own.
        EXPECT_EQ(other.m_idFich[XCase::kFp2].m_strNom, "9999-9");
        EXPECT_EQ(other.m_idFich[XCase::kEl2].m_strCreation, "1990");
        // The scale sits in the same record as the centre and the agency, so that record has to be
        // copied field by field and not as a whole.
        EXPECT_EQ(other.m_idLoc.m_nEchelle, 5);
        EXPECT_EQ(other.m_idLoc.m_strCode, "123");
        EXPECT_EQ(Names(other), std::vector<std::string>{"RUE BASSE"});
        // The generalisation read the fields into this box: cancelling keeps them.
        Click(d, platform::kIdCancel);
        EXPECT_EQ(box.m_idLoc.m_strCentre, "Centre Sud");
    }
}

TEST(CaseDialogs, OneStreetIsPrincipalWhenTheSelectionMovesOrOkIsPressed) {
    kst::test::EnsureApplication();
    // An edited street can be left in two ways, by selecting another row or by pressing OK. Both
    // must store the fields and take the principal mark from the street that had it, so the marks
    // go from 1, 0, 0 to 0, 1, 0.
    for (const bool byOk : {false, true}) {
        BoxDoc doc;
        XCase& box = doc.Add();
        box.m_arrVoies.push_back(Voie("RUE HAUTE", 1));
        box.m_arrVoies.push_back(Voie("RUE BASSE"));
        box.m_arrVoies.push_back(Voie("IMPASSE DES LILAS"));
        Messages messages;
        CEditerVoiesDialog d(box);
        ASSERT_TRUE(d.Create());
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CEditerVoiesDialog::kVoies));
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(d.Selection(), 0);
        if (!byOk) d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/sheet-box-streets.png"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(CEditerVoiesDialog::kVoie))->text().toStdString(),
                  "RUE HAUTE");
        // The fields belong to the selected street, so the row has to change before the mark and
        // the number are entered; otherwise they would go to RUE HAUTE.
        list->setCurrentRow(1);
        EXPECT_EQ(d.Selection(), 1);
        qobject_cast<QAbstractButton*>(d.GetDlgItem(CEditerVoiesDialog::kPrincipale))->setChecked(true);
        Type(d, 4290, "2");
        if (byOk) {
            Click(d, platform::kIdOk);
            // The street is kept, the dialog stays open.
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0],
                      "Informations validées, cliquez sur annuler pour sortir de la boîte de dialogue");
            // Either sign will do for a dialog still open: it is visible, or no result has been
            // set.
            EXPECT_TRUE(d.isVisible() || d.result() == 0);
        } else {
            // Moving the selection stores the street without a word, whereas OK confirms with a
            // message.
            list->setCurrentRow(2);
            EXPECT_TRUE(messages.shown.empty());
        }
        EXPECT_EQ(box.m_arrVoies[0]->m_bPrincipale, 0) << byOk;
        EXPECT_EQ(box.m_arrVoies[1]->m_bPrincipale, 1) << byOk;
        EXPECT_EQ(box.m_arrVoies[1]->m_strPremierPair, "2");
        EXPECT_EQ(box.m_arrVoies[2]->m_bPrincipale, 0);
    }
}

TEST(CaseDialogs, DeletingAndGeneralisingTheCommuneActOnTheBoxsStreets) {
    kst::test::EnsureApplication();
    BoxDoc doc;
    XCase& box = doc.Add();
    for (const char* name : {"RUE HAUTE", "RUE BASSE", "IMPASSE DES LILAS"}) box.m_arrVoies.push_back(Voie(name));
    // Answers Yes throughout, so each deletion and the generalisation go ahead.
    Messages messages;
    CEditerVoiesDialog d(box);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CEditerVoiesDialog::kVoies));

    // Typed for the selected street alone. Generalising takes both values from the fields, quotes
    // them in its question and, on Yes, writes them to each of the three streets.
    Type(d, CEditerVoiesDialog::kCommune, "L'UNION");
    Type(d, CEditerVoiesDialog::kInsee, "31002");
    Click(d, CEditerVoiesDialog::kGeneraliserCommune);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "Voulez-vous généraliser la commune L'UNION code INSEE 31002 à l'ensemble des voies");
    for (const auto& v : box.m_arrVoies) {
        EXPECT_EQ(v->m_strCommune, "L'UNION");
        EXPECT_EQ(v->m_strInsee, "31002");
    }

    // The first of three: the new first is selected.
    Click(d, CEditerVoiesDialog::kSupprimerVoie);
    EXPECT_EQ(messages.shown.back(), "Voulez-vous supprimer la voie RUE HAUTE?");
    EXPECT_EQ(Names(box), (std::vector<std::string>{"RUE BASSE", "IMPASSE DES LILAS"}));
    EXPECT_EQ(d.Selection(), 0);
    // The dialog keeps its own selection beside the list's current row; after a deletion the two
    // must agree, or the fields would be stored into the wrong street.
    EXPECT_EQ(list->currentRow(), 0);
    // The last: the one before it.
    list->setCurrentRow(1);
    Click(d, CEditerVoiesDialog::kSupprimerVoie);
    EXPECT_EQ(Names(box), std::vector<std::string>{"RUE BASSE"});
    EXPECT_EQ(d.Selection(), 0);
    // The only one: no selection, and nothing more to delete.
    Click(d, CEditerVoiesDialog::kSupprimerVoie);
    EXPECT_TRUE(box.m_arrVoies.empty());
    // With the last street gone the selection is -1, an index that must not be used on the empty
    // list.
    EXPECT_EQ(d.Selection(), -1);
    // Counting the messages before and after shows that deleting without a selection returns
    // before the question is asked.
    const std::size_t asked = messages.shown.size();
    Click(d, CEditerVoiesDialog::kSupprimerVoie);
    EXPECT_EQ(messages.shown.size(), asked);
    // Only asks that the drawing was regenerated at least once; how often is left open.
    EXPECT_GT(doc.regenerations, 0);
}

TEST(CaseDialogs, AStreetlessBoxWithoutTheDirectoryClosesTheStreetDialogAsCancelled) {
    kst::test::EnsureApplication();
    BoxDoc doc;
    XCase& box = doc.Add();
    // The message is answered with OK and Run still returns Cancel, so the cancellation comes from
    // the dialog and not from the answer.
    Messages messages(platform::kIdOk);
    CEditerVoiesDialog d(box);
    // Run is used here because the dialog closes while starting: the result has to reach the
    // caller, and ClosedAtStart tells this case from a user's Cancel.
    EXPECT_EQ(d.Run(), platform::kIdCancel);
    EXPECT_TRUE(d.ClosedAtStart());
    ASSERT_EQ(messages.shown.size(), 1u);
    // Compares the beginning of the message and, below, the menu path it must mention; the rest of
    // the wording is free.
    EXPECT_EQ(messages.shown[0].rfind("Pour pouvoir ajouter une voie vous devez mettre en oeuvre le fantoir", 0), 0u);
    EXPECT_NE(messages.shown[0].find("Imports Exports BD externes->Fantoir"), std::string::npos);
}
