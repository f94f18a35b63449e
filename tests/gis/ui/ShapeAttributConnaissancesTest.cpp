// The field dialog: the type list shows the field's type or subtype, OK
// refuses a bad name or width and leaves the field as it was, and the type
// chosen decides the precision kept; the default is a formula that sees the
// site's folder record while the dialog is open.
#include "gis/ui/CShapeAttributConnaissances.h"

#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "platform/gui/Controls.h"
#include "settings/CShapeAttributeDesc.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XEntryFieldPopups.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using D = CShapeAttributConnaissances;

// Edits a field description through its dialog and checks what reaches the description. The dialog
// is given the caller's object, and a refused OK, reported as -1, must leave that object alone
// while the controls keep what was typed. Several presses therefore follow each other on one
// dialog, each correcting the previous refusal, before a second dialog reopens the saved field.
TEST(CShapeAttributConnaissances, TypeListRefusalsAndPrecision) {
    std::vector<std::string> messages;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        messages.push_back(box.Text());
        return 1;
    });
    // A boolean is an integer with a subtype, and the list must show the subtype's name, not the
    // integer's.
    CShapeAttributeDesc field("OUVERT", kShapeInteger, kShapeSubtypeBoolean);
    field.m_nWidth = 1;
    field.m_nEditable = 1 | 8;
    {
        D d(field);
        ASSERT_TRUE(d.Create());
        auto* types = qobject_cast<QComboBox*>(d.GetDlgItem(D::kType));
        ASSERT_EQ(types->count(), 17);
        EXPECT_EQ(types->currentText(), "Boolean");
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(d.GetDlgItem(D::kExportedIfFilled))->isChecked());
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(d.GetDlgItem(D::kMandatory))->isChecked());

        // A space inside the name is refused, whereas spaces around it, as in " HAUTEUR " below,
        // pass the check and are trimmed on saving.
        platform::SetControlText(d.GetDlgItem(D::kName), "MON CHAMP");
        EXPECT_EQ(kst::test::PressButton(d, 1), -1);
        platform::SetControlText(d.GetDlgItem(D::kName), " HAUTEUR ");
        // The name is acceptable by now, so the second refusal comes from the zero width alone.
        platform::SetControlText(d.GetDlgItem(D::kWidth), "0");
        EXPECT_EQ(kst::test::PressButton(d, 1), -1);
        EXPECT_EQ(messages, (std::vector<std::string>{
                                "Le nom du champ doit être renseigné et ne doit pas comporter d'espace",
                                "La taille du champ ne doit pas être nulle"}));
        EXPECT_EQ(field.m_strName, "OUVERT") << "a refused entry changes nothing";

        platform::SetControlText(d.GetDlgItem(D::kWidth), "12");
        platform::SetControlText(d.GetDlgItem(D::kDecimals), "3");
        // The last of the 17 entries: a real with a subtype of its own, so the boolean subtype
        // must not survive the change.
        types->setCurrentIndex(16);
        qobject_cast<QAbstractButton*>(d.GetDlgItem(D::kMandatory))->setChecked(true);
        EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    }
    EXPECT_EQ(field.m_strName, "HAUTEUR");
    EXPECT_EQ(field.m_nFieldType, kShapeReal);
    EXPECT_EQ(field.m_nSubType, 3);
    EXPECT_EQ(field.m_nWidth, 12);
    EXPECT_EQ(field.m_nDecimals, 3);
    // Ticking the mandatory box adds 2 to the flags already set: 9 becomes 11, and the others are
    // kept.
    EXPECT_EQ(field.m_nEditable, 1 | 2 | 8);
    {
        D d(field);
        ASSERT_TRUE(d.Create());
        // Entry 4 is a text. The field reopens with 3 decimals from the first dialog, and choosing
        // a text must reset them to 0.
        qobject_cast<QComboBox*>(d.GetDlgItem(D::kType))->setCurrentIndex(4);
        EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    }
    EXPECT_EQ(field.m_nFieldType, kShapeString);
    EXPECT_EQ(field.m_nDecimals, 0) << "a text keeps no precision";
    SetXMessageBoxResponder(nullptr);
}

TEST(CShapeAttributConnaissances, TheDefaultsFormulaSeesTheSitesRecords) {
    BuildDataDictionary();
    CKestDoc doc;
    doc.m_header.m_strInfo1 = "Chantier 12";
    XDico& dico = *doc.GetDictionary();
    XDicoVariable record;
    // The address bound before the dialog opens, or null if the variable is unknown; it is
    // compared again at the end of the test.
    const void* before = dico.GetVariable("DOSSIER.DOSSIER", record) ? record.m_pAddress : nullptr;

    std::string seen;
    unsigned seenFlags = 0;
    const void* boundDuringEdit = nullptr;
    // Takes the place of the formula editor: it records what it was given, rewrites the formula
    // and accepts. The variable is looked up inside the callback because the binding under test
    // exists during the edit.
    InstallEntryFieldPopups({[] { return true; },
                             [&](std::string& formula, unsigned flags, QWidget*) {
                                 seen = formula;
                                 seenFlags = flags;
                                 XDicoVariable r;
                                 if (dico.GetVariable("DOSSIER.DOSSIER", r)) boundDuringEdit = r.m_pAddress;
                                 formula = "=DOSSIER.DOSSIER";
                                 return true;
                             }});
    CShapeAttributeDesc field("LIEU", kShapeString);
    field.m_nWidth = 40;
    field.m_strDefault = "=NOM";
    {
        D d(field, nullptr, &doc);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kDefault)).toStdString(), "=NOM");
        kst::test::PressButton(d, D::kEditDefault);
        EXPECT_EQ(seen, "=NOM");
        EXPECT_EQ(seenFlags, 6u);
        // The variable points at the document's own header string, not at a copy of it.
        EXPECT_EQ(boundDuringEdit, &doc.m_header.m_strInfo1);
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kDefault)).toStdString(), "=DOSSIER.DOSSIER");
        // Grows the window to the larger of its size and its size hint in each direction, so the
        // picture shows the whole layout.
        d.resize(d.sizeHint().expandedTo(d.size()));
        ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/shape-field.png"));
        EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    }
    // The callbacks refer to locals of this test, so they are removed before it ends.
    RemoveEntryFieldPopups();
    EXPECT_EQ(field.m_strDefault, "=DOSSIER.DOSSIER");
    // The dialog went out of scope at the closing brace above, so this lookup sees the dictionary
    // as its destruction left it.
    XDicoVariable after;
    EXPECT_EQ(dico.GetVariable("DOSSIER.DOSSIER", after) ? after.m_pAddress : nullptr, before)
        << "the site's dictionary points where it did once the dialog is gone";
}

} // namespace
