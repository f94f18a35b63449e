// Quotes: the amounts, sub-totals, totals and discount; the quantities of
// the lines from their criteria; the ".vmf" and ".lty" files and the
// clipboard list.
#include "tests/building/quantities/QuantitiesFixture.h"

#include "platform/archive/Archive.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kst::test {
namespace {

// Sets quantity and price but computes no amounts; ComputeTotals does that later. The quote owns
// the returned article, and the pointer stays valid while more lines are added, since a growing
// list moves the unique_ptrs and not the articles.
CArticle* AddLine(CPiece& quote, int kind, double quantity = 0, double price = 0,
                  const std::string& code = "A") {
    auto line = std::make_unique<CArticle>();
    line->SetKind(kind);
    line->m_strCode = code;
    line->m_dQuantite = quantity;
    line->m_dPrixUnitaire = price;
    quote.m_lignes.push_back(std::move(line));
    return quote.m_lignes.back().get();
}

TEST(ArticleAmounts, NetVatGrossFromQuantityPriceDiscountAndRate) {
    CArticle line;
    EXPECT_TRUE(line.IsKind(CArticle::kBitArticle));
    EXPECT_DOUBLE_EQ(line.m_dTauxTva, 20.6);
    line.m_dQuantite = 10;
    line.m_dPrixUnitaire = 2.5;
    line.m_dRemise = 0.1;
    line.ComputeAmounts();
    EXPECT_NEAR(line.m_dNetHt, 22.5, 1e-12);
    EXPECT_NEAR(line.m_dTva, 4.635, 1e-12);
    EXPECT_NEAR(line.m_dNetTtc, 27.135, 1e-12);

    // Starting from 1 shows that AddToTotals adds to what is there: 1 + 22.5 = 23.5.
    double net = 1, vat = 1, gross = 1;
    line.AddToTotals(net, vat, gross);
    EXPECT_NEAR(net, 23.5, 1e-12);
    // The line keeps its computed amounts, but as a text it adds nothing.
    line.SetKind(CArticle::kBitTexte);
    line.AddToTotals(net, vat, gross);
    EXPECT_NEAR(net, 23.5, 1e-12);
}

// A sub-total of either kind closes a group and restarts the sums, while the total covers the
// whole quote. The first group has 1 + 2 = 3 units and 10 + 20 = 30 net, the second 5 and 5, so
// the total shows 8 and 35.
TEST(PieceTotals, SubTotalsCoverTheArticlesSinceThePreviousOne) {
    CPiece quote;
    AddLine(quote, CArticle::kBitArticle, 1, 10)->m_dTauxTva = 10;
    AddLine(quote, CArticle::kBitArticle, 2, 10)->m_dTauxTva = 10;
    CArticle* sub = AddLine(quote, CArticle::kBitSousTotal);
    // If texts were counted, 50 × 50 would add 2500 to the second group.
    AddLine(quote, CArticle::kBitTexte, 50, 50);
    AddLine(quote, CArticle::kBitArticle, 5, 1)->m_dTauxTva = 10;
    CArticle* masking = AddLine(quote, CArticle::kBitSousTotalMasquant);
    CArticle* total = AddLine(quote, CArticle::kBitTotal);
    quote.ComputeTotals();
    struct Row {
        const CArticle* line;
        double quantity, net, vat, gross;
    } rows[] = {{sub, 3, 30, 3, 33}, {masking, 5, 5, 0.5, 5.5}, {total, 8, 35, 3.5, 38.5}};
    for (const Row& r : rows) {
        EXPECT_NEAR(r.line->m_dQuantite, r.quantity, 1e-12);
        EXPECT_NEAR(r.line->m_dNetHt, r.net, 1e-12);
        EXPECT_NEAR(r.line->m_dTva, r.vat, 1e-12);
        EXPECT_NEAR(r.line->m_dNetTtc, r.gross, 1e-12);
    }
    // Without a global discount the quote's own totals equal those of its total line.
    EXPECT_NEAR(quote.m_dNetHt, 35, 1e-12);
    EXPECT_NEAR(quote.m_dNetTtc, 38.5, 1e-12);
}

// The discount lowers net and VAT together: 100 less 5 % is 95, the VAT 20.6 × 0.95 = 19.57, the
// gross 114.57. With a net of -90 the VAT is held at 0 and the gross equals the net.
TEST(PieceTotals, GlobalDiscount) {
    struct Case {
        double quantity, price, rate, discountRate;
        double discount, net, vat, gross;
    } cases[] = {
        {1, 100, 20.6, 0.05, 5, 95, 19.57, 114.57},
        {1, 100, 20.6, 0, 0, 100, 20.6, 120.6},
        // A negative net keeps no VAT.
        {1, -100, 20.6, 0.1, -10, -90, 0, -90},
        // No lines at all.
        {0, 0, 20.6, 0.5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CPiece quote;
        // A zero quantity stands for a quote without lines, where a discount rate of 0.5 must
        // still give zeros.
        if (c.quantity != 0) AddLine(quote, CArticle::kBitArticle, c.quantity, c.price)->m_dTauxTva = c.rate;
        quote.m_dTauxRem = c.discountRate;
        quote.ComputeTotals();
        EXPECT_NEAR(quote.m_dTRemise, c.discount, 1e-9);
        EXPECT_NEAR(quote.m_dNetHt, c.net, 1e-9);
        EXPECT_NEAR(quote.m_dTTva, c.vat, 1e-9);
        EXPECT_NEAR(quote.m_dNetTtc, c.gross, 1e-9);
    }
}

// An article takes its mask from the first sub-total after it. The first two and the last come
// before a masking one, the third before a plain one.
TEST(PieceTotals, MaskingFollowsTheNextSubTotal) {
    CPiece quote;
    for (int kind : {CArticle::kBitArticle, CArticle::kBitArticle, CArticle::kBitSousTotalMasquant,
                     CArticle::kBitArticle, CArticle::kBitSousTotal, CArticle::kBitArticle,
                     CArticle::kBitSousTotalMasquant, CArticle::kBitTotal})
        AddLine(quote, kind);
    quote.ComputeMasks();
    std::vector<bool> masked;
    for (const auto& l : quote.m_lignes)
        if (l->IsKind(CArticle::kBitArticle)) masked.push_back(l->m_bMasque);
    EXPECT_EQ(masked, (std::vector<bool>{true, true, false, true}));
}

TEST(PieceQuantities, LinesSumTheirCriteriaAndKeepATypedQuantityWithout) {
    QuantitiesDrawing d;
    d.Line(3, "Murs");
    d.Line(4, "Murs");
    d.Circle(1, "Poteaux");
    CPiece quote;
    CArticle* walls = AddLine(quote, CArticle::kBitArticle);
    // The article's quantity is the sum of both formulas: two lines on Murs and one circle on
    // Poteaux give 2 + 1 = 3.
    for (const char* layer : {"CALQUE=Murs", "CALQUE=Poteaux"}) {
        auto c = std::make_unique<CCritere>(layer);
        c->m_strFormule = "CRITERE.NOMBRE";
        walls->m_criteres.push_back(std::move(c));
    }
    CArticle* typed = AddLine(quote, CArticle::kBitArticle, 12, 1);
    CArticle* text = AddLine(quote, CArticle::kBitTexte);
    // The drawing has no arc, so the length is 0 and the formula gives 0 + 2 = 2. A criterion that
    // selects nothing is still evaluated.
    text->m_criteres.push_back(std::make_unique<CCritere>("(TYPE = ARC)"));
    text->m_criteres.back()->m_strFormule = "CRITERE.LONGUEUR + 2";
    std::vector<std::size_t> progress;
    // The callback gets a zero-based index and the number of lines, counting texts and lines
    // without criteria.
    quote.EvaluateQuantities(d, [&](std::size_t i, std::size_t n) {
        EXPECT_EQ(n, 3u);
        progress.push_back(i);
    });
    EXPECT_EQ(progress, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(walls->m_dQuantite, 3);
    EXPECT_DOUBLE_EQ(typed->m_dQuantite, 12);
    EXPECT_DOUBLE_EQ(text->m_dQuantite, 2); // a quantity, yet no total counts it
    // The walls have a price of 0 and the text is not counted, which leaves the typed line: 12 × 1
    // = 12.
    quote.ComputeTotals();
    EXPECT_DOUBLE_EQ(quote.m_dNetHt, 12);
}

// A quote with two Articles of two criteria, a Texte and a Total.
void FillQuote(CPiece& quote) {
    quote.m_strCodeClient = "C001";
    quote.m_strNom = "Dupré";
    // The CR LF here and in the labels must survive the round trip unchanged.
    quote.m_strAdresse = "1 rue Haute\r\n75001";
    quote.m_strComment = "à voir";
    quote.m_date.SetDate(14, 7, 2024);
    quote.m_dTauxRem = 0.05;
    quote.m_nMonnaie = 1;
    // The articles differ in code, quantity, price and discount, and their criteria in name, layer
    // and kind bit, so that lines or criteria swapped on reading show up.
    for (int i = 0; i < 2; ++i) {
        CArticle* a = AddLine(quote, CArticle::kBitArticle, 2 + i, 10 + i, "ART" + std::to_string(i));
        a->m_strLibelle = "Mur\r\nporteur";
        a->m_strUnite = "m2";
        a->m_dRemise = 0.1 * i;
        a->m_dTauxTva = 5.5;
        for (int k = 0; k < 2; ++k) {
            auto c = std::make_unique<CCritere>("CALQUE=L" + std::to_string(k));
            c->m_strNom = "c" + std::to_string(i) + std::to_string(k);
            c->m_strFormule = "CRITERE.LONGUEUR";
            c->SetKindBit(k, true);
            a->m_criteres.push_back(std::move(c));
        }
    }
    AddLine(quote, CArticle::kBitTexte)->m_strLibelle = "Note";
    AddLine(quote, CArticle::kBitTotal);
    quote.ComputeTotals();
    // Stored amounts come back as they were, never recomputed.
    quote.m_lignes[0]->m_dNetHt = 1234.5;
}

TEST(PieceFile, WrittenAndReadBackWithItsStoredAmounts) {
    CPiece quote;
    FillQuote(quote);
    const std::string bytes = quote.WriteToBytes();
    ASSERT_GE(bytes.size(), 6u);
    // The length is given because the bytes end with a zero, which a string built from the bare
    // literal would lose. The next test sets the fifth byte to 2 to get a file of a later version.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x34\x12\xCD\xAB\x01\x00", 6));

    CPiece back;
    back.ReadFrom(bytes);
    EXPECT_EQ(back.m_strNom, "Dupré");
    EXPECT_EQ(back.m_strAdresse, quote.m_strAdresse);
    EXPECT_EQ(back.m_date, quote.m_date);
    EXPECT_EQ(back.m_nMonnaie, 1);
    EXPECT_DOUBLE_EQ(back.m_dNetHt, quote.m_dNetHt);
    ASSERT_EQ(back.m_lignes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const CArticle &a = *quote.m_lignes[i], &b = *back.m_lignes[i];
        EXPECT_EQ(b.m_nKind, a.m_nKind);
        EXPECT_EQ(b.m_strCode, a.m_strCode);
        EXPECT_EQ(b.m_strLibelle, a.m_strLibelle);
        EXPECT_EQ(b.m_strUnite, a.m_strUnite);
        // Pointers to members let one loop compare these fields. The comparison has no tolerance,
        // since writing and reading back should involve no arithmetic.
        for (auto field :
             {&CArticle::m_dQuantite, &CArticle::m_dPrixUnitaire, &CArticle::m_dTauxTva, &CArticle::m_dTva,
              &CArticle::m_dNetHt, &CArticle::m_dNetTtc, &CArticle::m_dRemise})
            EXPECT_EQ(b.*field, a.*field);
        ASSERT_EQ(b.m_criteres.size(), a.m_criteres.size());
        for (std::size_t k = 0; k < a.m_criteres.size(); ++k) {
            EXPECT_EQ(b.m_criteres[k]->m_strNom, a.m_criteres[k]->m_strNom);
            EXPECT_EQ(b.m_criteres[k]->m_strSelection, a.m_criteres[k]->m_strSelection);
            EXPECT_EQ(b.m_criteres[k]->m_nKindBits, a.m_criteres[k]->m_nKindBits);
        }
    }
    EXPECT_DOUBLE_EQ(back.m_lignes[0]->m_dNetHt, 1234.5);
    // Written again, the same bytes.
    EXPECT_EQ(back.WriteToBytes(), bytes);
}

// A refusal must show exactly one message and leave name, lines and path as they were. A Load that
// filled the quote piece by piece while reading would fail here on the longer cuts.
TEST(PieceFile, LoadRefusesForeignDamagedAndLaterFilesAndKeepsTheQuote) {
    TempDir dir;
    CPiece source;
    FillQuote(source);
    const std::string good = source.WriteToBytes();
    std::string version2 = good;
    version2[4] = 2;
    CArticle line;
    const std::string lty = CPiece::WriteLignesTypes({&line});
    struct Case {
        const char* name;
        std::string bytes;
        // Null where either of the two messages will do.
        const char* message; // the start of the message shown
    } cases[] = {
        {"lignes.vmf", lty, "Format de fichier invalide"},
        {"v2.vmf", version2, "Format de fichier invalide"},
        {"vide.vmf", "", "Le fichier"},
    };
    // Copied to a vector so that the cuts can join the fixed cases. They run from one byte to one
    // short of the whole file. Below four bytes the signature itself is incomplete and the message
    // must start with "Le fichier"; longer cuts may fail either way.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Cut at every byte.
    for (std::size_t n = 1; n < good.size(); ++n)
        all.push_back({"cut.vmf", good.substr(0, n), n < 4 ? "Le fichier" : nullptr});
    for (const Case& c : all) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
        const std::filesystem::path file = dir.Path() / c.name;
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // Load opens the file.
        std::ofstream(file, std::ios::binary) << c.bytes;
        CPiece quote;
        quote.m_strNom = "garde";
        AddLine(quote, CArticle::kBitTexte);
        Messages boxes;
        EXPECT_FALSE(quote.Load(file.string(), false));
        ASSERT_EQ(boxes.texts.size(), 1u);
        if (c.message) {
            EXPECT_EQ(boxes.texts[0].rfind(c.message, 0), 0u) << boxes.texts[0];
        } else {
            EXPECT_TRUE(boxes.texts[0].rfind("Le fichier", 0) == 0 ||
                        boxes.texts[0] == "Format de fichier invalide")
                << boxes.texts[0];
        }
        EXPECT_EQ(quote.m_strNom, "garde");
        EXPECT_EQ(quote.m_lignes.size(), 1u);
        EXPECT_TRUE(quote.m_strPath.empty());
    }
}

// The two formats share their first two bytes and differ in the next two. ReadLignesTypes refuses
// a quantities file by throwing FormatError, where Load shows a message.
TEST(PieceFile, LineTypesAndQuantitiesFilesAreNotTakenForEachOther) {
    CPiece quote;
    FillQuote(quote);
    EXPECT_THROW(CPiece::ReadLignesTypes(quote.WriteToBytes()), CPiece::FormatError);
    CArticle a, b;
    a.m_strCode = "A";
    b.m_strCode = "B";
    // Given as B, A so that sorting on either side would be noticed.
    const std::string lty = CPiece::WriteLignesTypes({&b, &a});
    EXPECT_EQ(lty.substr(0, 4), std::string("\x34\x12\xAB\xEF", 4));
    const auto lines = CPiece::ReadLignesTypes(lty);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->m_strCode, "B");
    EXPECT_EQ(lines[1]->m_strCode, "A");
    const auto clip = CPiece::ReadArticleList(CPiece::WriteArticleList({&a}));
    ASSERT_EQ(clip.size(), 1u);
    EXPECT_EQ(clip[0]->m_strCode, "A");
}

// With true, Load takes the file as a model: the content comes in but the path stays empty, so a
// later save to the quote's own path cannot overwrite the model.
TEST(PieceFile, SaveAndLoadSetThePathAndAModelKeepsNone) {
    TempDir dir;
    const std::string file = (dir.Path() / "devis.vmf").string();
    CPiece quote;
    FillQuote(quote);
    // Set beforehand so that the false after Save is Save's doing.
    quote.m_bModified = true;
    ASSERT_TRUE(quote.Save(file));
    EXPECT_FALSE(quote.m_bModified);
    EXPECT_EQ(quote.m_strPath, file);

    CPiece opened;
    ASSERT_TRUE(opened.Load(file, false));
    EXPECT_EQ(opened.m_strPath, file);
    EXPECT_EQ(opened.m_lignes.size(), 4u);

    CPiece model;
    ASSERT_TRUE(model.Load(file, true));
    EXPECT_TRUE(model.m_strPath.empty());
    // Its first save asks for a name; refused, nothing is written.
    int asked = 0;
    // Takes the place of the file name question; false means that no name was chosen. The lambda
    // refers to the local asked, so the previous asker must be put back before the test ends.
    auto previous = CPiece::SetFileNameAsker([&](bool forSave, bool, std::string&) {
        EXPECT_TRUE(forSave);
        ++asked;
        return false;
    });
    EXPECT_FALSE(model.Save(model.m_strPath));
    EXPECT_EQ(asked, 1);
    CPiece::SetFileNameAsker(previous);
}

TEST(PieceFile, AFailedSaveKeepsTheOldFile) {
    TempDir dir;
    const std::filesystem::path file = dir / "devis.vmf";
    std::ofstream(file, std::ios::binary) << "ancien";
    // Leaves the file readable by its owner and nothing more, which is what makes the save fail.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    CPiece quote;
    FillQuote(quote);
    quote.m_bModified = true;
    Messages boxes;
    EXPECT_FALSE(quote.Save(file.string()));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Impossible de créer le fichier " + file.string());
    // Flag and path change only when a save succeeds, so the quote still counts as unsaved.
    EXPECT_TRUE(quote.m_bModified);
    EXPECT_TRUE(quote.m_strPath.empty());
    std::ifstream in(file, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(old, "ancien");
}

} // namespace
} // namespace kst::test

namespace kst::test {
namespace {

// Gives the codes in line order, so that one comparison checks both which lines were inserted and
// where.
std::vector<std::string> Codes(const CPiece& quote) {
    std::vector<std::string> out;
    for (const auto& l : quote.m_lignes)
        out.push_back(l->m_strCode);
    return out;
}

TEST(PieceLineTypes, SavedSelectionComesBackInItsOrderBeforeTheCurrentRow) {
    TempDir dir;
    CPiece source;
    for (const char* code : {"A", "B", "C", "D"})
        AddLine(source, CArticle::kBitArticle, 1, 1, code);
    // Selected in the order C, A, D.
    const std::vector<const CArticle*> selection{source.m_lignes[2].get(), source.m_lignes[0].get(),
                                                 source.m_lignes[3].get()};
    // SaveLignesTypes adds the .lty extension to the title and stores the selection backwards: C,
    // A, D becomes D, A, C.
    ASSERT_TRUE(CPiece::SaveLignesTypes(dir.Path().string(), "murs", selection));
    const std::string file = (dir / "murs.lty").string();

    CPiece other;
    for (const char* code : {"X", "Y"})
        AddLine(other, CArticle::kBitArticle, 1, 1, code);
    // Putting the stored D, A, C one after the other at index 1 gives X D Y, then X A D Y, then X
    // C A D Y, which restores the selected order.
    ASSERT_TRUE(other.InsertLignesTypes(file, 1));
    EXPECT_EQ(Codes(other), (std::vector<std::string>{"X", "C", "A", "D", "Y"}));
    // Without a current row: appended in the file's order, the reverse.
    CPiece empty;
    ASSERT_TRUE(empty.InsertLignesTypes(file, -1));
    EXPECT_EQ(Codes(empty), (std::vector<std::string>{"D", "A", "C"}));
}

TEST(PieceLineTypes, RefusalsShowTheirMessage) {
    TempDir dir;
    CArticle line;
    line.m_strCode = "A";
    // Answers No to each box. That matters for the question about replacing; the other two boxes
    // report a refusal.
    Messages no({kIdNo});
    EXPECT_FALSE(CPiece::SaveLignesTypes(dir.Path().string(), "murs", {}));
    // A new name is written without a question, so this call adds nothing to the three texts
    // counted below.
    ASSERT_TRUE(CPiece::SaveLignesTypes(dir.Path().string(), "murs", {&line}));
    // An existing name is replaced only on Yes; a title never leaves the folder.
    EXPECT_FALSE(CPiece::SaveLignesTypes(dir.Path().string(), "murs", {&line}));
    EXPECT_FALSE(CPiece::SaveLignesTypes(dir.Path().string(), "../murs", {&line}));
    // Looks beside the folder, where "../murs" would have ended up.
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "murs.lty"));
    ASSERT_EQ(no.texts.size(), 3u);
    EXPECT_EQ(no.texts[0], "Vous devez sélectionner des lignes dans le métré pour créer des lignes types");
    EXPECT_EQ(no.texts[1], "Des lignes types de ce nom existent déjà voulez-vous les remplacer?");
    EXPECT_EQ(no.texts[2].rfind("Impossible de créer le fichier", 0), 0u);

    CPiece quote;
    FillQuote(quote);
    ASSERT_TRUE(quote.Save((dir / "devis.vmf").string()));
    CPiece target;
    // Replaces the handler of the earlier Messages object, so these texts do not mix with its own.
    // Being destroyed first, it hands the handler back in the right order.
    Messages boxes;
    // This file exists but has the wrong format, and the next one cannot be opened. Each has its
    // own message, and neither adds a line.
    EXPECT_FALSE(target.InsertLignesTypes((dir / "devis.vmf").string(), 0));
    EXPECT_FALSE(target.InsertLignesTypes((dir / "absent.lty").string(), 0));
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{"Format de fichier invalide",
                                        "Impossible d'ouvrir le fichier " + (dir / "absent.lty").string()}));
    EXPECT_TRUE(target.m_lignes.empty());
}

} // namespace
} // namespace kst::test
