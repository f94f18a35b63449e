// The print of a quote: the model and copies chosen in dialog 676, the
// section of each line by its kind and the masking sub-totals, and the
// shipped model printed on the recording printer.
#include "building/quantities/CPiece.h"
#include "building/ui/CImpressionMetresDialog.h"
#include "building/ui/CMetresPrint.h"
#include "platform/gui/Controls.h"
#include "reports/engine/XReport.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QListWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks how a quote gets from dialog to paper. Add fills a CPiece with lines of a given kind;
// PrintDevisLines sends them through an XReportJob to the print queue, where a recording printer
// takes the pages. The second test works on the dialog alone, in a temporary folder of model
// files.
CArticle* Add(CPiece& quote, int kind, const std::string& code) {
    quote.m_lignes.push_back(std::make_unique<CArticle>());
    quote.m_lignes.back()->SetKind(kind);
    quote.m_lignes.back()->m_strCode = code;
    quote.m_lignes.back()->m_dQuantite = 2;
    quote.m_lignes.back()->m_dPrixUnitaire = 10;
    return quote.m_lignes.back().get();
}

TEST(QuantitiesPrint, MaskedArticlesPrintTheirOwnSection) {
    kst::test::EnsureApplication();
    kst::test::RecordingPrinters printers;
    // Jobs left by earlier tests would spoil the count of one queued job below.
    kst::test::DrainQueue();
    CPiece quote;
    quote.m_strNom = "Dupont";
    // The order matters: the masking sub-total acts on the two articles before it and not on the
    // one after it.
    for (int kind : {CArticle::kBitArticle, CArticle::kBitArticle, CArticle::kBitSousTotalMasquant,
                     CArticle::kBitArticle, CArticle::kBitTotal})
        Add(quote, kind, "A");
    quote.ComputeTotals();
    const std::string model = std::string(KST_BUILD_ROOT) + "/share/kestrane/config/devis.dev";
    ASSERT_TRUE(std::filesystem::exists(model)) << model;
    {
        XReportJob job(model, "Devis", false, 0);
        ASSERT_TRUE(job.IsValid());
        // The job's scope ends right after this call, before the queue is counted.
        PrintDevisLines(quote, nullptr, job);
    }
    std::string codes;
    for (const auto& l : quote.m_lignes)
        codes += static_cast<char>(DevisSectionCode(*l));
    // One character per line: ':' for the two masked articles, '8' for the masking sub-total, '2'
    // for the article printed normally and '9' for the total.
    EXPECT_EQ(codes, "::829");
    ASSERT_EQ(QueuedCount(), 1);
    // The condition does the work, printing one queued job per turn until none is left.
    while (PrintNextQueued()) {
    }
    EXPECT_GE(printers.log->pages.size(), 1u);
}

TEST(QuantitiesPrint, TheDialogNeedsAModelAndOneCopyAtLeast) {
    kst::test::EnsureApplication();
    kst::test::TempDir dir;
    kst::test::MessageCatcher boxes;
    {
        // The folder has no model file yet, so there is nothing to choose and OK is refused.
        CImpressionMetresDialog empty(dir.Path().string());
        ASSERT_TRUE(empty.Create());
        EXPECT_EQ(kst::test::PressButton(empty, 1), -1);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Vous devez sélectionner un modèles d'impression");
    }
    for (const char* name : {"b.dev", "a.dev", "notes.txt"})
        std::ofstream(dir / name) << "x";
    CImpressionMetresDialog d(dir.Path().string(), "b.dev");
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CImpressionMetresDialog::kModeles));
    // The .txt file is left out, so two of the three files are listed.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentItem()->text().toStdString(), "b.dev");
    // Zero is the first refused value; one copy is the least.
    platform::SetControlText(d.GetDlgItem(CImpressionMetresDialog::kCopies), "0");
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
    EXPECT_EQ(boxes.texts.back(), "Le nombre de copies doit être supérieur ou égale à 1");
    platform::SetControlText(d.GetDlgItem(CImpressionMetresDialog::kCopies), "2");
    // The preview button closes with the same result as OK, so IsPreview is what tells them apart.
    EXPECT_EQ(kst::test::PressButton(d, CImpressionMetresDialog::kVoir), kIdOk);
    EXPECT_TRUE(d.IsPreview());
    EXPECT_EQ(d.GetCopies(), 2);
    EXPECT_EQ(d.GetModel(), (dir / "b.dev").string());
}

} // namespace
