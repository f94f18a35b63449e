#include "document/CKestDoc.h"
#include "document/SiteCheckValue.h"

#include "FakeAppServices.h"
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "tests/common/TempDir.h"
#include "tests/common/FileHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace {

// One constant moment for the usage records, and for the station and observation dates in the
// reference test, so that saved bytes do not depend on when the test runs.
platform::DateTime FixedClock() {
    return platform::DateTime::FromParts(2026, 12, 16, 10, 0, 0);
}

using kst::test::ReadFile;

class SiteArchiveTest : public ::testing::Test {
protected:
    // The clock is set on the class, not on a document, so it would outlast the test; TearDown
    // takes it away again.
    void SetUp() override { CStatistiqueUser::SetClock(&FixedClock); }
    void TearDown() override { CStatistiqueUser::SetClock(nullptr); }

    // An archive made without bytes is one to write to, so Serialize saves here. The result is the
    // records alone: the check value is added when the document is saved to a file.
    static std::string Write(CKestDoc& doc) {
        platform::Archive ar;
        doc.Serialize(ar);
        return ar.Bytes();
    }
    // An archive made on bytes is one to read from, so the same Serialize loads here. The bytes
    // are taken by value because they are moved into the archive. No check value is verified, and
    // an error in the archive reaches the test as an exception, where ReadSiteFile returns false
    // and shows a message.
    static void Read(CKestDoc& doc, std::string bytes) {
        platform::Archive ar(std::move(bytes));
        doc.Serialize(ar);
    }
    // Builds a site with one station and the given number of observations. Values follow the index
    // so that a test can tell them apart: index 1 is point "2" with m_dAz 12.5 + 1 = 13.5. The
    // document is left marked as modified.
    static void FillSite(CKestDoc& doc, int visees) {
        doc.OnNewDocument();
        doc.m_header.m_strInfo1 = "Rue des Écoles";
        doc.m_header.m_nPrecision = CHeader::kNormale;
        doc.m_nEchelle = 500;
        doc.InsertNewStation(0);
        doc.m_arrStations[0]->m_strNumSt = "S1";
        doc.m_arrStations[0]->m_dXst = 1000.5;
        for (int i = 0; i < visees; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = std::to_string(i + 1);
            v->m_dAz = 12.5 + i;
            v->m_dDsp = 25.125;
            // Position -1 puts the observation at the end; the tests rely on finding point i + 1
            // at index i.
            doc.AddVisee(v, -1);
        }
    }

    // Members are built in this order before SetUp and destroyed in reverse after TearDown, anew
    // for each test, so no file or message passes from one test to the next.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    // Holds the messages shown and their types, and gives the same answer to each question until a
    // test changes it.
    FakeAppServices app;
};

TEST_F(SiteArchiveTest, EmptyNewSiteRoundTrip) {
    CKestDoc doc;
    doc.OnNewDocument();
    std::string bytes = Write(doc);
    ASSERT_GE(bytes.size(), 2u);
    // The version opens the archive, low byte first: 0x39 then 0x00 is 57, the number expected in
    // the header below.
    EXPECT_EQ(bytes[0], '\x39');
    EXPECT_EQ(bytes[1], '\x00');

    CKestDoc back;
    Read(back, bytes);
    EXPECT_EQ(back.m_header.m_nVersion, 57);
    EXPECT_EQ(back.m_header.m_nPrecision, doc.m_header.m_nPrecision);
    EXPECT_DOUBLE_EQ(back.m_header.m_dCoefRefraction, 0.14);
    EXPECT_TRUE(back.m_arrVisees.IsEmpty());
    EXPECT_TRUE(back.m_arrStations.IsEmpty());
    // A site without stations or observations still has one network.
    ASSERT_EQ(back.m_arrReseaux.GetCount(), 1);
    EXPECT_EQ(back.m_arrReseaux[0]->m_strName, "Brindel");
    // Addresses are compared: the current network has to be the array's own element, not an equal
    // copy.
    EXPECT_EQ(back.m_pCurReseau, back.m_arrReseaux[0]);
    // The read chose a usage record for this use.
    ASSERT_EQ(back.m_arrStatistiques.GetCount(), 1);
    EXPECT_EQ(back.m_pCurStatistique, back.m_arrStatistiques[0]);
    EXPECT_EQ(back.m_pCurStatistique->m_strUser, "JD");
    // Codification switches: 1 after a file of version 11 or more.
    EXPECT_EQ(app.options.m_bCodifRepetitive, 1);
}

// What has to be stable is the form a read site writes. A read itself touches the document, since
// it chooses a usage record, so the bytes compared are those of the second and third documents and
// not those of the first.
TEST_F(SiteArchiveTest, SecondWriteIsByteIdentical) {
    CKestDoc doc;
    FillSite(doc, 3);
    std::string first = Write(doc);
    CKestDoc second;
    Read(second, first);
    ASSERT_EQ(second.m_arrVisees.GetCount(), 3);
    EXPECT_EQ(second.m_arrVisees[2]->m_strPoint, "3");
    EXPECT_DOUBLE_EQ(second.m_arrVisees[1]->m_dAz, 13.5);
    // The identity of an observation matches its index after a read.
    EXPECT_EQ(second.m_arrVisees[1]->GetIdentity(), 1);
    // Observations point back to their document; after a read this must be the one that was read
    // into, not the one that wrote the bytes.
    EXPECT_EQ(second.m_arrVisees[0]->GetDocument(), &second);
    ASSERT_EQ(second.m_arrStations.GetCount(), 1);
    EXPECT_DOUBLE_EQ(second.m_arrStations[0]->m_dXst, 1000.5);
    EXPECT_EQ(second.m_header.m_strInfo1, "Rue des Écoles");
    EXPECT_EQ(second.m_nEchelle, 500);
    std::string again = Write(second);
    CKestDoc third;
    Read(third, again);
    EXPECT_EQ(Write(third), again);
}

// Beyond 32,766 objects the archive names an object by a long tag, and
// beyond 65,534 an array gives its count in a long form: a large field book
// comes back whole, with the stations after it.
TEST_F(SiteArchiveTest, ASiteOfMoreObjectsThanShortTagsNameComesBack) {
    // The counts stand on either side of the limits: 32760 is just below the object tag limit,
    // 40000 is past it but below the array count limit, and 70000 is past both.
    for (const int count : {32760, 40000, 70000}) {
        CKestDoc doc;
        FillSite(doc, count);
        CKestDoc back;
        // Writing happens inside the assertion too, so an exception from either direction is
        // reported with the count.
        ASSERT_NO_THROW(Read(back, Write(doc))) << count;
        ASSERT_EQ(back.m_arrVisees.GetCount(), count);
        EXPECT_EQ(back.m_arrVisees[count - 1]->m_strPoint, std::to_string(count));
        ASSERT_EQ(back.m_arrStations.GetCount(), 1);
        EXPECT_EQ(back.m_arrStations[0]->m_strNumSt, "S1");
        // Once opened, the site is written the same each time.
        const std::string again = Write(back);
        CKestDoc third;
        ASSERT_NO_THROW(Read(third, again)) << count;
        // Compared as a plain truth value: EXPECT_EQ would print both byte strings in full on a
        // mismatch, and here they hold tens of thousands of observations.
        EXPECT_TRUE(Write(third) == again) << count;
    }
}

// The site keeps its GIS tables from version 42: read back, they join the
// directory, a table of a name it has already giving way to its own.
TEST_F(SiteArchiveTest, TheGisTablesComeBackWithTheSite) {
    CKestDoc doc;
    FillSite(doc, 1);
    for (const char* name : {"EAU", "GAZ"}) {
        auto table = std::make_unique<CShapeRecordDesc>(name);
        table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>());
        table->m_arrAttributes.back()->m_strName = std::string("F_") + name;
        table->m_arrAttributes.back()->m_strDescription = "Diamètre";
        doc.m_shapeDirectory.m_arrRecords.push_back(std::move(table));
    }
    const std::string bytes = Write(doc);
    CKestDoc back;
    Read(back, bytes);
    ASSERT_EQ(back.m_shapeDirectory.m_arrRecords.size(), 2u);
    EXPECT_EQ(back.m_shapeDirectory.m_arrRecords[1]->m_strName, "GAZ");
    ASSERT_EQ(back.m_shapeDirectory.m_arrRecords[1]->m_arrAttributes.size(), 1u);
    EXPECT_EQ(back.m_shapeDirectory.m_arrRecords[1]->m_arrAttributes[0]->m_strDescription, "Diamètre");
    const std::string again = Write(back);
    CKestDoc third;
    Read(third, again);
    EXPECT_EQ(Write(third), again);

    // Three cases for the merge: a name the directory has, a new name and a null entry. Starting
    // from two tables, only ELEC is added, which makes three; the null is dropped and the list
    // comes back empty.
    std::vector<std::unique_ptr<CShapeRecordDesc>> read;
    read.push_back(std::make_unique<CShapeRecordDesc>("GAZ"));
    read.push_back(std::make_unique<CShapeRecordDesc>("ELEC"));
    read.push_back(nullptr);
    back.MergeShapeTables(read);
    EXPECT_TRUE(read.empty());
    ASSERT_EQ(back.m_shapeDirectory.m_arrRecords.size(), 3u);
    // The GAZ that was offered has no attribute and the directory's has one, so a count of 1 tells
    // which of the two was kept.
    EXPECT_EQ(back.m_shapeDirectory.m_arrRecords[1]->m_arrAttributes.size(), 1u)
        << "the directory keeps its own GAZ";
    EXPECT_EQ(back.m_shapeDirectory.m_arrRecords[2]->m_strName, "ELEC");
}

// A site made with fixed dates is saved to the very bytes of a reference
// file written by an earlier build: a change in how the archive is produced
// (buffered, streamed, reserved) must not move one byte of the format.
TEST_F(SiteArchiveTest, SavedSiteMatchesTheReferenceFileByteForByte) {
    CKestDoc doc;
    FillSite(doc, 12);
    doc.m_header.m_bBackup = 0;
    // Dates are part of the bytes compared, so the station and each observation are given the
    // fixed one.
    doc.m_arrStations[0]->m_date = FixedClock();
    for (CVisee* v : doc.m_arrVisees.Items()) {
        v->m_date = FixedClock();
        // The values are sums of binary fractions, such as 600000.125 + 12.5 = 600012.625, which a
        // double holds exactly; no rounding can change the bytes.
        v->m_dXpt = 600000.125 + v->m_dAz;
        v->m_dZpt = -1.5;
        v->m_strCode = "BORDURE";
    }
    // Texts of the short and long length forms, ASCII and not.
    doc.m_arrVisees[1]->m_strAttrib[0] = "Trottoir côté pair — refait";
    // 300 characters do not fit a length written in one byte, so this text takes the long form.
    doc.m_arrVisees[2]->m_strAttrib[3] = std::string(300, 'x');
    doc.m_arrVisees[3]->EditDetection().m_strDetecteur = "Détecteur";
    doc.m_arrVisees[3]->m_nFlags |= CVisee::kKnownXY;
    const std::string reference =
        ReadFile(std::filesystem::path(KST_TEST_DATA) / "site" / "reference-v57.kst");
    ASSERT_FALSE(reference.empty());
    // The in-memory form is the same bytes (before the save gives the site its path).
    EXPECT_TRUE(Write(doc) == reference);
    const std::filesystem::path file = dir / "Reference.kst";
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    const std::string saved = ReadFile(file);
    // The file is the reference's records, then the check value of them:
    // the mark as a string and their CRC-32 (zlib's 0xA27C9860).
    ASSERT_EQ(saved.size(), reference.size() + 19);
    // The lengths differ by 19 bytes: one for the length of the mark, 14 for its characters and
    // four for the CRC. The records before them must equal the reference without a change.
    EXPECT_TRUE(saved.compare(0, reference.size(), reference) == 0)
        << "the saved site differs from the reference file";
    // The first byte, 0x0e, is the mark's length of 14, and the CRC follows low byte first: 60 98
    // 7c a2 for 0xA27C9860. The length of 19 is passed so that the string is built from a byte
    // count and not up to a zero byte.
    EXPECT_EQ(saved.substr(reference.size()), std::string("\x0eKST-SITE-CHECK\x60\x98\x7c\xa2", 19));
}

// A bit flipped after the save, wherever it lies, is named and nothing of
// the site is read; a file of no check value (saved before) opens as it did.
TEST_F(SiteArchiveTest, AFileChangedSinceItsSaveIsRefusedByItsCheckValue) {
    CKestDoc doc;
    FillSite(doc, 12);
    const std::filesystem::path file = dir / "Rue.kst";
    doc.SetPathName(file.string());
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    const std::string saved = ReadFile(file);
    // The 19 bytes at the end are the check value, so this is both the length of the records and
    // the offset at which they end.
    const std::size_t records = saved.size() - 19;
    // Each row flips one bit. In the version, bit 0 turns 57 into 56, which is not a newer
    // version, so the refusal has to come from the check value. The last row leaves the records
    // intact and damages the stored CRC, which is refused just the same.
    const struct {
        const char* where;
        std::size_t byte;
        int bit;
    } flips[] = {
        {"the version", 0, 0},
        {"inside the records", records / 2, 3},
        {"the last byte of the records", records - 1, 7},
        {"the check value itself", saved.size() - 1, 0},
    };
    for (const auto& f : flips) {
        SCOPED_TRACE(f.where);
        std::string bytes = saved;
        // The XOR is computed as int, since char is promoted; the cast brings it back to one byte,
        // also for bit 7.
        bytes[f.byte] = static_cast<char>(bytes[f.byte] ^ (1 << f.bit));
        const std::filesystem::path changed = dir / "Change.kst";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is read. The name is used again on each turn, hence the truncation.
        std::ofstream(changed, std::ios::binary | std::ios::trunc) << bytes;
        // The count of one message below is per flip, so the messages of the previous turn have to
        // go.
        app.messages.clear();
        CKestDoc target;
        EXPECT_FALSE(target.ReadSiteFile(changed.string()));
        EXPECT_TRUE(target.m_arrVisees.IsEmpty());
        ASSERT_EQ(app.messages.size(), 1u);
        // rfind from position 0 can match only at the start, so this asks for a prefix and leaves
        // the rest of the message free. The length named is that of the records without the check
        // value, even when the check value is what was damaged.
        EXPECT_EQ(app.messages[0].rfind("Le chantier " + changed.string() + " est endommagé : ses " +
                                            std::to_string(records) +
                                            " octets ne donnent plus la valeur de contrôle écrite",
                                        0),
                  0u)
            << app.messages[0];
        EXPECT_EQ(ReadFile(changed), bytes) << "the file is left as it was";
    }
    // The file as saved opens, and so do its records alone, as older
    // programs wrote them.
    app.messages.clear();
    for (const std::string& bytes : {saved, saved.substr(0, records)}) {
        const std::filesystem::path same = dir / "Meme.kst";
        std::ofstream(same, std::ios::binary | std::ios::trunc) << bytes;
        CKestDoc target;
        EXPECT_TRUE(target.ReadSiteFile(same.string()));
        EXPECT_EQ(target.m_arrVisees.GetCount(), 12);
    }
    // front() is evaluated only when the expectation fails, and then there is at least one message
    // to take.
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    // A reader that knows nothing of the check value reads the records and
    // steps over it.
    CKestDoc older;
    Read(older, saved);
    ASSERT_EQ(older.m_arrVisees.GetCount(), 12);
    EXPECT_EQ(older.m_arrVisees[11]->m_strPoint, "12");
}

// The check value of bytes fed whole or in pieces, of any length and at any
// alignment, is the CRC-32 taken bit by bit: long runs are folded sixteen
// bytes at a time where the processor can, their ends and short pieces go
// through the tables.
TEST(SiteChecksumTest, AgreesWithTheBitwiseCrcWholeOrInPieces) {
    // A plain CRC-32 to compare with: start from all ones, XOR each byte into the low end, shift
    // right eight times with the reflected polynomial, and complement at the end. No bytes give
    // ~0xFFFFFFFF, which is 0.
    auto bitwise = [](std::string_view bytes) {
        std::uint32_t c = 0xFFFFFFFFu;
        // Taken as unsigned: a negative char would be widened with ones and change the upper bits
        // of c.
        for (const unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return ~c;
    };
    auto whole = [](std::string_view bytes) {
        kst::document::SiteChecksum sum;
        sum.Update(bytes);
        return sum.Value();
    };
    // The well-known CRC-32 value of these nine digits ties the class to the standard,
    // independently of the bitwise version above.
    EXPECT_EQ(whole("123456789"), 0xCBF43926u);
    std::string data(5000, '\0');
    std::uint32_t x = 2026;
    for (char& c : data) {
        // A linear congruential sequence: unsigned overflow wraps, so the data is the same on each
        // run. The top byte is taken because the low bits of such a sequence repeat after short
        // periods.
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    const std::string_view all(data);
    // The lengths lie around multiples of 16 and 64, where folding would start, go on or leave a
    // tail: 4093 is 255 × 16 + 13. The offsets shift the alignment. The furthest byte reached is 7
    // + 4093 = 4100, within the 5000, so substr does not shorten a run.
    for (const std::size_t length : {0, 1, 15, 16, 63, 64, 65, 79, 80, 127, 128, 129, 1000, 4093})
        for (const std::size_t offset : {0, 1, 7}) {
            SCOPED_TRACE(std::to_string(length) + " bytes from " + std::to_string(offset));
            EXPECT_EQ(whole(all.substr(offset, length)), bitwise(all.substr(offset, length)));
        }
    for (const std::size_t piece : {1, 63, 64, 100, 777}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        kst::document::SiteChecksum sum;
        // substr stops at the end of the data, so the last piece may be shorter: in pieces of 777,
        // six whole ones are followed by 338 bytes.
        for (std::size_t at = 0; at < all.size(); at += piece)
            sum.Update(all.substr(at, piece));
        EXPECT_EQ(sum.Value(), bitwise(all));
    }
}

// The values of two pieces combine into the value of both end to end,
// whatever their lengths.
TEST(SiteChecksumTest, ThePiecesValuesCombineIntoTheWholesValue) {
    std::string data(3000, '\0');
    std::uint32_t x = 7;
    for (char& c : data) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    auto value = [](std::string_view bytes) {
        kst::document::SiteChecksum sum;
        sum.Update(bytes);
        return sum.Value();
    };
    const std::string_view all(data);
    // 0 and 3000 leave one side empty. Its value is 0, and combining it must give back the value
    // of the other side.
    for (const std::size_t cut : {0, 1, 8, 255, 256, 1500, 2999, 3000}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // Combine needs the length of the second piece, because a CRC does not tell how many bytes
        // it covers and the first value has to be carried forward over that many.
        EXPECT_EQ(kst::document::SiteChecksum::Combine(value(all.substr(0, cut)), value(all.substr(cut)),
                                                       all.size() - cut),
                  value(all));
    }
}

// A file read and checked in pieces on several threads gives its bytes and
// the check that one pass over the file gives: as saved, with a bit flipped
// on either side of each piece's edge, and without a check value.
TEST_F(SiteArchiveTest, AFileReadInPiecesIsReadWholeAndCheckedAsInOnePass) {
    CKestDoc doc;
    FillSite(doc, 40);
    const std::filesystem::path file = dir / "Pieces.kst";
    doc.SetPathName(file.string());
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    const std::string saved = ReadFile(file);
    // Rounding up keeps the pieces to four: 1003 bytes would give 251, 251, 251 and 250.
    const std::size_t piece = saved.size() / 4 + 1; // the fourth piece is the shortest
    // Beside the saved file: the records alone, seven bytes that cannot hold a 19-byte trailer,
    // and no bytes at all. The loop below adds six damaged files.
    std::vector<std::pair<std::string, std::string>> files{{"as saved", saved},
                                                          {"without a check value", saved.substr(0, saved.size() - 19)},
                                                          {"shorter than a trailer", saved.substr(0, 7)},
                                                          {"empty", ""}};
    // edge - 1 is the last byte of one piece and edge the first of the next, so a piece that is
    // cut or joined one byte off would show.
    for (const std::size_t edge : {piece, 2 * piece, 3 * piece})
        for (const std::size_t at : {edge - 1, edge}) {
            std::string bytes = saved;
            bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
            files.emplace_back("a bit flipped at byte " + std::to_string(at), bytes);
        }
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const std::filesystem::path path = dir / "Lu.kst";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        // The check made in one pass is the reference for the reads in pieces that follow.
        const kst::document::SiteCheck once = kst::document::CheckSiteFile(path);
        // The least size allowed for a piece: 1 sets no floor in practice, the second is the
        // quarter computed above, and the third is the constant of the code under test.
        for (const std::size_t minPiece : {std::size_t{1}, piece, kst::document::kSitePieceBytes}) {
            SCOPED_TRACE("pieces of at least " + std::to_string(minPiece) + " bytes");
            const std::optional<kst::document::SiteBytes> read = kst::document::ReadCheckedSiteFile(path, minPiece);
            // Bytes come back for damaged files too; whether they can be used is told by
            // check.result, which a caller has to look at before it loads them.
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->bytes, bytes);
            EXPECT_EQ(read->check.result, once.result);
            EXPECT_EQ(read->check.computed, once.computed);
            EXPECT_EQ(read->check.stored, once.stored);
            EXPECT_EQ(read->check.checkedBytes, once.checkedBytes);
        }
    }
    // What tells no size is left to the archive, which reads it as it comes.
    EXPECT_FALSE(kst::document::ReadCheckedSiteFile("/dev/null").has_value());
    // An absent file throws, where one without a size gives an empty optional: callers have two
    // different outcomes to handle.
    EXPECT_THROW(kst::document::ReadCheckedSiteFile(dir / "Absent.kst"), std::system_error);
}

TEST_F(SiteArchiveTest, NewerVersionIsRefusedAndNothingLoaded) {
    CKestDoc doc;
    FillSite(doc, 2);
    std::string bytes = Write(doc);
    // Byte 0 is the low byte of the version, so the file now claims 58, one more than the 57
    // written. The bytes come from Write and carry no check value, so the refusal comes from the
    // version itself.
    bytes[0] = 58;
    std::filesystem::path file = dir / "Futur.kst";
    std::ofstream(file, std::ios::binary) << bytes;
    CKestDoc target;
    EXPECT_FALSE(target.ReadSiteFile(file.string()));
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "La version de la base de données n'est pas supportée par Kestrane");
    EXPECT_EQ(app.messages.size(), 1u);
    EXPECT_TRUE(target.m_arrVisees.IsEmpty());
    EXPECT_TRUE(target.m_arrStations.IsEmpty());
    // The 58 of the refused file must not stay in the header of the target.
    EXPECT_EQ(target.m_header.m_nVersion, 57);
}

TEST_F(SiteArchiveTest, DamagedFileLeavesNothingHalfRead) {
    CKestDoc doc;
    FillSite(doc, 5);
    std::string bytes = Write(doc);
    // Cut inside the stations: the observations were read already.
    std::filesystem::path file = dir / "Coupe.kst";
    // These bytes have no check value either, so the damage shows only when the archive runs out
    // in the middle of a record, after part of the site has been loaded. That part has to be
    // removed again.
    std::ofstream(file, std::ios::binary) << bytes.substr(0, bytes.size() - 60);
    CKestDoc target;
    EXPECT_FALSE(target.ReadSiteFile(file.string()));
    EXPECT_TRUE(target.m_arrVisees.IsEmpty());
    EXPECT_TRUE(target.m_arrStations.IsEmpty());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("Coupe.kst ne peut pas être lu"), std::string::npos);
    // An absent file is refused by the return value as well; the messages were counted before this
    // call.
    EXPECT_FALSE(target.ReadSiteFile((dir / "absent.kst").string()));
}

TEST_F(SiteArchiveTest, RepairResetsNotANumberFieldsWithAMessage) {
    CKestDoc doc;
    FillSite(doc, 2);
    // Two fields of an ordinary observation, each with its own replacement: m_dDsp goes back to 0
    // and m_dPondAlt to 1.
    doc.m_arrVisees[0]->m_dDsp = std::nan("");
    doc.m_arrVisees[0]->m_dPondAlt = std::nan("");
    // An observation whose point has this name is left alone: its NaN survives the read and no
    // message is shown for it.
    doc.m_arrVisees[1]->m_strPoint = CVisee::kUntouchable;
    doc.m_arrVisees[1]->m_dAz = std::nan("");
    CKestDoc back;
    Read(back, Write(doc));
    EXPECT_EQ(back.m_arrVisees[0]->m_dDsp, 0.0);
    EXPECT_EQ(back.m_arrVisees[0]->m_dPondAlt, 1.0);
    // NaN is not equal to itself, so an equality test would fail here even though the value was
    // kept.
    EXPECT_TRUE(std::isnan(back.m_arrVisees[1]->m_dAz));
    // The whole list is compared: one message for each field reset, in this order, and nothing
    // about the second observation.
    EXPECT_EQ(app.messages,
              (std::vector<std::string>{"Visée de S1 vers 1 incorrecte: Dsp réinitialisé",
                                        "Visée de S1 vers 1 incorrecte: pondAlti réinitialisé"}));
}

TEST_F(SiteArchiveTest, SavingKeepsThePreviousVersionAsSav) {
    std::filesystem::path file = dir / "Rue.kst";
    CKestDoc doc;
    FillSite(doc, 1);
    doc.SetPathName(file.string());
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    std::string first = ReadFile(file);
    // The first save replaces nothing, so there is nothing to keep as a backup.
    EXPECT_FALSE(std::filesystem::exists(dir / "Rue.sav"));
    // The extra observation makes the two saves differ, without which the .sav could not be told
    // from the new file.
    doc.InsertNewVisee(1);
    doc.MarkDataModified();
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    EXPECT_EQ(ReadFile(dir / "Rue.sav"), first);
    EXPECT_NE(ReadFile(file), first);
    EXPECT_FALSE(doc.m_bDataModified);
    // Only the two files: no temporary one left behind (the lock of the
    // open site goes with it).
    int entries = 0;
    // Counts regular files other than the lock. Since Rue.kst and Rue.sav make up the two
    // expected, the companion drawing tested below is a path in the dictionary and not yet a file.
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        entries += e.is_regular_file() && e.path().filename() != ".Rue.kst-verrou" ? 1 : 0;
    EXPECT_EQ(entries, 2);
    // The companion drawing of map 0 follows the site.
    ASSERT_NE(doc.m_fondsDePlan.Find(0), nullptr);
    EXPECT_EQ(doc.m_fondsDePlan.Find(0)->m_strPath, (dir / "Rue-fdp.dxf").string());
}

TEST_F(SiteArchiveTest, WriterStoppedMidwayLeavesTheSiteAsItWas) {
    std::filesystem::path file = dir / "Rue.kst";
    CKestDoc doc;
    FillSite(doc, 400);
    doc.SetPathName(file.string());
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    std::string before = ReadFile(file);
    // The file must be well over the 8192 bytes at which the writer is stopped, or the save would
    // finish before the exit.
    ASSERT_GT(before.size(), 3 * 4096u);
    doc.InsertNewVisee(0);
    // In this style the child process starts the test program again instead of going on from a
    // bare fork, so threads alive in the parent cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            doc.m_saveProgress = [](std::size_t written) {
                // _exit ends the process on the spot: no destructors run and no stream is flushed,
                // so the save gets no chance to tidy up. Code 3 tells this exit from any other
                // failure.
                if (written >= 8192) _exit(3);
            };
            doc.OnSaveDocument(file.string());
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadFile(file), before);
    CKestDoc back;
    EXPECT_TRUE(back.ReadSiteFile(file.string()));
    EXPECT_EQ(back.m_arrVisees.GetCount(), 400);
}

TEST_F(SiteArchiveTest, FailedSaveKeepsTheDocumentModified) {
    CKestDoc doc;
    FillSite(doc, 1);
    EXPECT_TRUE(doc.m_bDataModified);
    // The folder does not exist, so the file cannot be created. The document must stay modified,
    // or closing it later would lose the changes without a question.
    std::string target = (dir / "absent-folder" / "Rue.kst").string();
    EXPECT_FALSE(doc.OnSaveDocument(target));
    EXPECT_TRUE(doc.m_bDataModified);
    ASSERT_EQ(app.messages.size(), 1u);
    // The message names the file and the cause.
    EXPECT_EQ(app.messages[0].rfind("Erreur lors de l'écriture du fichier " + target + "\n", 0), 0u)
        << app.messages[0];
}

TEST_F(SiteArchiveTest, BackupAndCompanionNames) {
    // What follows the last dot is replaced, and only within the file name: "a.b.kst" keeps "a.b",
    // and the dot of the folder "s.d" does not count as an extension.
    const std::pair<const char*, const char*> backups[] = {{"/s/Rue.kst", "/s/Rue.sav"},
                                                           {"/s/Rue", "/s/Rue.sav"},
                                                           {"/s.d/Rue", "/s.d/Rue.sav"},
                                                           {"/s/a.b.kst", "/s/a.b.sav"}};
    for (auto [path, backup] : backups)
        EXPECT_EQ(CKestDoc::BackupName(path), backup);
    // The flag chooses the kind of drawing: true gives .dxf, false .dgn.
    EXPECT_EQ(CFondDePlanDictionary::CompanionName("/s/Rue.kst", true), "/s/Rue-fdp.dxf");
    EXPECT_EQ(CFondDePlanDictionary::CompanionName("/s/Rue", false), "/s/Rue-fdp.dgn");
    // The extension is recognised in lower case only; .KST stays in the name and the suffix comes
    // after it.
    EXPECT_EQ(CFondDePlanDictionary::CompanionName("/s/Rue.KST", true), "/s/Rue.KST-fdp.dxf");
}

} // namespace

namespace {

TEST_F(SiteArchiveTest, SaveAsCopiesTheCompanionDrawingAndMakesNoBackup) {
    CKestDoc doc;
    FillSite(doc, 1);
    std::filesystem::path a = dir / "A.kst", b = dir / "B.kst";
    // The path is set to the target beforehand, so this first save is an ordinary one. The next
    // goes to a different path, which makes it a save under a new name.
    doc.SetPathName(a.string());
    ASSERT_TRUE(doc.OnSaveDocument(a.string()));
    // The drawing is written by hand with known contents, so that the copy can be recognised
    // beside B.
    std::ofstream(dir / "A-fdp.dxf") << "0\nEOF\n";
    ASSERT_TRUE(doc.OnSaveDocument(b.string()));
    EXPECT_EQ(doc.GetPathName(), b.string());
    EXPECT_EQ(ReadFile(dir / "B-fdp.dxf"), "0\nEOF\n");
    EXPECT_EQ(doc.m_fondsDePlan.Find(0)->m_strPath, (dir / "B-fdp.dxf").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "B.sav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "A.sav"));
    // In DGN mode the drawings differ in kind: nothing is copied.
    app.dwgMode = false;
    // The dictionary still moves to the new name, C-fdp.dgn, though no such file exists yet.
    ASSERT_TRUE(doc.OnSaveDocument((dir / "C.kst").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "C-fdp.dgn"));
    EXPECT_EQ(doc.m_fondsDePlan.Find(0)->m_strPath, (dir / "C-fdp.dgn").string());
}

} // namespace

namespace {

TEST_F(SiteArchiveTest, SaveModifiedAsksOnlyForWhatChanged) {
    CKestDoc doc;
    // True means that the caller may go on and drop the document, false that it has to stay open.
    EXPECT_TRUE(doc.SaveModified()); // nothing changed: nothing asked
    EXPECT_TRUE(app.messages.empty());
    FillSite(doc, 1);
    std::string path = (dir / "Rue.kst").string();
    doc.SetPathName(path);
    app.answer = 2; // Cancel
    EXPECT_FALSE(doc.SaveModified());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Voulez-vous l'enregistrer " + path + "?");
    EXPECT_EQ(app.types[0], 35u);
    app.answer = 7; // No: given up without saving
    // Answering No lets the caller go on but leaves the document marked as modified, so the next
    // call asks again and can still save.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(std::filesystem::exists(path));
    app.answer = 6; // Yes: saved to its path
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(doc.m_bDataModified);
    // A site without a path asks for a name; none given, nothing is given up.
    CKestDoc unnamed;
    FillSite(unnamed, 1);
    // The answer is still Yes, but there is neither a path nor a callback to ask for one, so the
    // save cannot happen and the document has to stay.
    EXPECT_FALSE(unnamed.SaveModified());
    unnamed.m_askSavePath = [&] { return std::optional<std::string>((dir / "Nouveau.kst").string()); };
    EXPECT_TRUE(unnamed.SaveModified());
    EXPECT_TRUE(std::filesystem::exists(dir / "Nouveau.kst"));
}

TEST_F(SiteArchiveTest, ASketchAndASharesTableComeBackWithTheSiteAndFollowTheSurvey) {
    CKestDoc doc;
    FillSite(doc, 2);
    doc.m_arrVisees[0]->m_dXpt = 10, doc.m_arrVisees[0]->m_dYpt = 20;
    doc.m_arrVisees[1]->m_dXpt = 14, doc.m_arrVisees[1]->m_dYpt = 20;
    CReseau& network = *doc.m_pCurReseau;
    // The first two points lie exactly on the observations at (10, 20) and (14, 20); the third,
    // (14, 23), has no observation under it.
    double pa[2] = {10, 20}, pb[2] = {14, 20}, pc[2] = {14, 23};
    std::vector<XSommetReseau*> ab{network.GetOrCreateSommet(pa), network.GetOrCreateSommet(pb)};
    // The two lines share the vertex ab[1], and that sharing has to survive the file.
    std::vector<XSommetReseau*> bc{ab[1], network.GetOrCreateSommet(pc)};
    // A vertex made at the coordinates of an observation is tied to it.
    ASSERT_EQ(ab[0]->m_pVisee, doc.m_arrVisees[0]);
    for (auto* list : {&ab, &bc}) {
        auto* c = new XContrainte(XContrainte::kDistance, list, &network);
        // The values are the lengths as drawn, 14 - 10 = 4 and 23 - 20 = 3, so the constraints
        // hold from the start.
        c->m_dValeur = list == &ab ? 4 : 3;
        network.AddContrainte(c);
    }
    auto table = std::make_unique<CTantieme>();
    table->m_strName = "Immeuble";
    for (const char* lot : {"A", "B", "C"}) {
        auto row = std::make_unique<CElement>();
        row->m_strLot = lot;
        row->m_dSurfBrute = 10;
        row->m_dCoeff = 1;
        table->AddElement(std::move(row));
    }
    doc.m_arrTantiemes.Add(std::move(table));

    CKestDoc second;
    Read(second, Write(doc));
    ASSERT_EQ(second.m_arrReseaux.GetCount(), 1);
    // The site holds no layer: its members stand on one made for them.
    ASSERT_EQ(second.m_arrLayers.GetCount(), 1);
    CReseau& back = *second.m_pCurReseau;
    ASSERT_EQ(back.m_lstSommets.size(), 3u);
    ASSERT_EQ(back.m_lstContraintes.size(), 2u);
    // The same address, not just equal coordinates: the shared vertex was restored as one object,
    // and moving it moves both lines.
    EXPECT_EQ(back.m_lstContraintes[1]->m_lstSommets[0], back.m_lstSommets[1]);
    // The link between vertex and observation has to be restored in both directions, and to the
    // observations of the document just read.
    EXPECT_EQ(back.m_lstSommets[1]->m_pVisee, second.m_arrVisees[1]);
    EXPECT_EQ(second.m_arrVisees[1]->m_pSommetReseau, back.m_lstSommets[1]);
    ASSERT_EQ(second.m_arrTantiemes.GetCount(), 1);
    EXPECT_EQ(second.m_arrTantiemes[0]->m_strName, "Immeuble");
    // No line of the test sets m_nTantieme; the figure comes from the table's own computation.
    EXPECT_EQ(second.m_arrTantiemes[0]->m_arrElements[2]->m_nTantieme, 334);

    // A computation that moves the survey points carries the sketch along.
    for (CVisee* v : second.m_arrVisees.Items())
        v->m_dXpt += 1.20;
    second.RecalculateReseaux();
    // Vertex 2 has no observation of its own, so only the recalculation can move it: 14 + 1.20 =
    // 15.2, with y still 23, which keeps it 3 away from vertex 1 at (15.2, 20).
    EXPECT_NEAR(back.m_lstSommets[2]->m_x, 15.2, 1e-9);
    EXPECT_NEAR(back.m_lstSommets[2]->m_y, 23, 1e-9);
    // The members leave with the site.
    second.DeleteContents();
    EXPECT_EQ(second.m_arrVisees.GetCount(), 0);
}

TEST(NetworkRecord, MembersOfAnotherClassRefuseTheRecord) {
    platform::Archive out;
    // The record is written by hand in the order in which the network reads it: the name, the
    // array of vertices, then the constraints, here a count of zero.
    out.WriteString("Plan RDC");
    std::vector<std::unique_ptr<CReseau>> members;
    // A network stands where vertices belong. It is a valid object for the archive, so the network
    // has to check the class of what it gets before it keeps it.
    members.push_back(std::make_unique<CReseau>("membre"));
    out.WriteObjectArray(members);
    out.WriteCount(0);
    platform::Archive in(out.Bytes());
    CReseau network;
    EXPECT_THROW(network.Serialize(in), platform::ArchiveError);
    EXPECT_TRUE(network.m_lstSommets.empty());
    EXPECT_TRUE(network.m_lstContraintes.empty());
}

} // namespace

#include "media/multimedia/XDbMultimedia.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"

namespace {

TEST_F(SiteArchiveTest, SaveAsTakesTheMultimediaFilesToTheNewNameAndSaysWhatCouldNotFollow) {
    CKestDoc doc;
    FillSite(doc, 1);
    // The object without a name is the trap: an empty name joined to the site's folder gives that
    // folder itself, and copying it would bring autre.txt along.
    for (const char* name : {"Borne1", "Borne2", ""}) {
        auto* m = new XMultimedia(XEntityExtents{1, 2, 1, 2, 0, 0});
        m->m_strName = name;
        static_cast<XEntityDocument&>(doc).AddEntityToLayer(doc.GetCurrentEntityLayer(), m, false, true);
    }
    const std::filesystem::path a = dir / "A.kst";
    // The document had no path until now, so this save has no attached files to carry over.
    ASSERT_TRUE(doc.OnSaveDocument(a.string()));
    // An object's files lie under the site's name without its extension, then the object's own
    // name. The subfolder checks that the copy goes down more than one level.
    std::filesystem::create_directories(dir / "A" / "Borne1" / "notes");
    std::ofstream(dir / "A" / "Borne1" / "photo.jpg") << "jpeg";
    std::ofstream(dir / "A" / "Borne1" / "notes" / "note.rtf") << "rtf";
    std::ofstream(dir / "A" / "autre.txt") << "not an object's";
    // Borne2 has no files: nothing is made for it.
    ASSERT_TRUE(doc.OnSaveDocument((dir / "B.kst").string()));
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(ReadFile(dir / "B" / "Borne1" / "photo.jpg"), "jpeg");
    EXPECT_EQ(ReadFile(dir / "B" / "Borne1" / "notes" / "note.rtf"), "rtf");
    EXPECT_EQ(ReadFile(dir / "A" / "Borne1" / "photo.jpg"), "jpeg") << "the old site keeps its files";
    EXPECT_FALSE(std::filesystem::exists(dir / "B" / "Borne2"));
    EXPECT_FALSE(std::filesystem::exists(dir / "B" / "autre.txt")) << "only the objects' folders follow";
    // A file where the folder should go: the site is saved, and the user told.
    std::ofstream(dir / "C") << "in the way";
    // Attached files that cannot be copied do not make the save fail: it returns true, the new
    // path is taken, and the loss is told in a message.
    ASSERT_TRUE(doc.OnSaveDocument((dir / "C.kst").string()));
    EXPECT_EQ(doc.GetPathName(), (dir / "C.kst").string());
    ASSERT_EQ(app.messages.size(), 1u);
    // The source named is under B, not A, since the previous save made B the document's path.
    EXPECT_EQ(app.messages[0].rfind("Les fichiers attachés " + (dir / "B" / "Borne1").string() +
                                        " n'ont pas pu être copiés vers " + (dir / "C" / "Borne1").string(),
                                    0),
              0u)
        << app.messages[0];
}

TEST_F(SiteArchiveTest, AMultimediaObjectComesBackWithTheSiteAndItsMirrorNeverReachesTheCompanion) {
    // The class registry is shared by the whole process, so the class is taken out again at the
    // end, after the inner block has destroyed both documents.
    XDbMultimedia::RegisterClass();
    {
        CKestDoc doc;
        // The site being worked on, as in the program: its drawing's changes are its own.
        XEntityDocument::SetCurrent(&doc);
        // Declared after doc, so it is destroyed first: the current document is reset before doc
        // goes, also when a failed ASSERT leaves the test early.
        struct NoLongerCurrent {
            ~NoLongerCurrent() { XEntityDocument::SetCurrent(nullptr); }
        } current;
        FillSite(doc, 2);
        doc.m_arrVisees[1]->m_dXpt = 10, doc.m_arrVisees[1]->m_dYpt = 20;
        doc.CreateNewSiteDrawing();
        // Both corners are the same point, (12, 20), two units from the observation at (10, 20);
        // that is the m_dDistance of 2 expected after the read.
        auto* m = new XMultimedia(XEntityExtents{12, 20, 12, 20, 0, 0});
        m->m_strName = "photo";
        static_cast<XEntityDocument&>(doc).AddEntityToLayer(doc.GetCurrentEntityLayer(), m, false, true);
        m->LinkToVisee(doc.m_arrVisees[1]);
        // Being given an id shows that the object has its mirror in the drawing, which the rest of
        // the test depends on.
        ASSERT_FALSE(m->m_idDwg.IsNull());

        const std::string path = (dir / "Rue.kst").string();
        ASSERT_TRUE(doc.OnSaveDocument(path));
        const std::string companion = ReadFile(dir / "Rue-fdp.dxf");
        EXPECT_FALSE(companion.empty());
        // The class may be listed among the drawing's classes, but no object of it is written.
        const size_t entities = companion.find("ENTITIES");
        ASSERT_NE(entities, std::string::npos);
        // The search starts at the entities, so a mention of the class earlier in the drawing does
        // not count.
        EXPECT_EQ(companion.find("XDbMultimedia", entities), std::string::npos);
        // The mirror is back once the drawing is written.
        ASSERT_FALSE(m->m_idDwg.IsNull());
        // The id alone could be stale; looking its handle up proves that a live object of the
        // right class stands behind it again.
        EXPECT_NE(dynamic_cast<XDbMultimedia*>(doc.m_pDwgDatabase->Lookup(m->m_idDwg.GetHandle())), nullptr);
        // Putting it back changes nothing the user has to save.
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.m_bDataModified);

        CKestDoc second;
        ASSERT_TRUE(second.ReadSiteFile(path));
        std::vector<XMultimedia*> back;
        for (XEntity* e : second.GetEntityList().Items())
            if (auto* o = dynamic_cast<XMultimedia*>(e)) back.push_back(o);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->m_strName, "photo");
        EXPECT_EQ(back[0]->m_x, 12);
        // The link must lead to an observation of the second document, not to the one the object
        // was tied to when saved.
        EXPECT_EQ(back[0]->GetVisee(), second.m_arrVisees[1]);
        EXPECT_NEAR(back[0]->m_dDistance, 2, 1e-12);
        // A site whose objects need a layer has one made for them.
        EXPECT_EQ(second.m_arrLayers.GetCount(), 1);
    }
    platform::drawing::ClassRegistry::Unregister(XDbMultimedia::kClassName);
}

} // namespace

#include "entities/XChaise.h"

namespace {

// Picks the batter boards out of the document's entities, in list order. The pointers are borrowed
// from the document and are good only while it keeps those entities.
std::vector<XChaise*> Boards(CKestDoc& doc) {
    std::vector<XChaise*> boards;
    for (XEntity* e : doc.GetEntityList().Items())
        if (auto* board = dynamic_cast<XChaise*>(e)) boards.push_back(board);
    return boards;
}

TEST_F(SiteArchiveTest, BatterBoardsComeBackWithTheSiteWithTheirPointsAndBearingOnly) {
    CKestDoc doc;
    FillSite(doc, 1);
    // The corners are 10 apart in both x and y, hence the bearing of π/4 expected below.
    auto* board = new XChaise(XEntityExtents{600100, 6800200, 600110, 6800210, 0, 0});
    board->m_start[2] = 51;
    // Given values other than zero, so that the zeros found after the read show that they were not
    // filed.
    board->m_extension = 3;
    board->m_perpendicularOffset = 1.5;
    board->ComputeMarkerPoint();
    static_cast<XEntityDocument&>(doc).AddEntityToLayer(doc.GetCurrentEntityLayer(), board, false, true);
    // Kept for the cut made further down: these bytes have no check value, so shortening them is
    // found by the archive and not by the CRC.
    const std::string bytes = Write(doc);
    const std::string path = (dir / "Chantier.kst").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));

    CKestDoc back;
    ASSERT_TRUE(back.ReadSiteFile(path));
    const auto boards = Boards(back);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0]->m_start[0], 600100);
    EXPECT_EQ(boards[0]->m_start[2], 51);
    EXPECT_EQ(boards[0]->m_end[1], 6800210);
    EXPECT_DOUBLE_EQ(boards[0]->m_bearing, M_PI / 4);
    EXPECT_NE(boards[0]->m_pLayer, nullptr);
    // The stake-out settings and the marker are not filed; the box stays on the site.
    EXPECT_EQ(boards[0]->m_extension, 0);
    EXPECT_EQ(boards[0]->m_perpendicularOffset, 0);
    EXPECT_EQ(boards[0]->m_marker[0], 0);
    EXPECT_EQ(boards[0]->m_extents.xmin, 600100);
    EXPECT_EQ(boards[0]->m_extents.ymin, 6800200);

    // A board cut short refuses the whole file.
    const std::size_t at = bytes.find("XChaise");
    ASSERT_NE(at, std::string::npos);
    const std::filesystem::path file = dir / "Chaise.kst";
    // Forty bytes from the start of the seven-letter class name leave 33 after it, which ends the
    // file inside the board.
    std::ofstream(file, std::ios::binary) << bytes.substr(0, at + 40);
    CKestDoc target;
    EXPECT_FALSE(target.ReadSiteFile(file.string()));
    EXPECT_TRUE(Boards(target).empty());
    EXPECT_TRUE(target.m_arrVisees.IsEmpty());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("Chaise.kst ne peut pas être lu"), std::string::npos);
}

} // namespace

namespace {

TEST_F(SiteArchiveTest, SaveModifiedOffersAModifiedRuleBook) {
    CKestDoc doc;
    CCahierDesCharges& book = doc.m_cahierDesCharges;
    book.m_strNom = "Voirie";
    book.m_regles.push_back(std::make_unique<CRegle>());
    // Rules alone do not cause a question; the book's own modified flag does.
    EXPECT_TRUE(doc.SaveModified()); // unmodified: nothing asked
    EXPECT_TRUE(app.messages.empty());
    book.m_bModified = true;
    // The rows share one book and their order matters: the flag is set once, the first two rows
    // must leave it set so that the next one asks again, and the row that clears it comes last.
    struct Case {
        const char* name;
        int answer;
        std::string path;
        bool result;
        bool modifiedAfter;
    } cases[] = {
        {"No leaves the book unsaved", 7, "", true, true},
        {"Yes to a save that cannot be written keeps everything", 6, (dir / "absent" / "v.chg").string(), false,
         true},
        {"Yes saves it to its path", 6, (dir / "v.chg").string(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.messages.clear();
        app.types.clear();
        app.answer = c.answer;
        book.m_strPath = c.path;
        EXPECT_EQ(doc.SaveModified(), c.result);
        // Only the first message is checked: a save that fails may add another after the question.
        ASSERT_FALSE(app.messages.empty());
        EXPECT_EQ(app.messages[0], "Voulez-vous enregistrer le cahier des charges Voirie");
        EXPECT_EQ(app.types[0], 36u);
        EXPECT_EQ(book.m_bModified, c.modifiedAfter);
        EXPECT_EQ(book.m_regles.size(), 1u);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "v.chg"));
}

TEST_F(SiteArchiveTest, RuleBookResultsGoOnDrawingHintsAndWithTheContents) {
    CKestDoc doc;
    CCahierDesCharges& book = doc.m_cahierDesCharges;
    book.m_strNom = "Voirie";
    book.m_regles.push_back(std::make_unique<CRegle>());
    // Hints 5 and 6 drop the results and 12 leaves them. The count of 1 on the second turn also
    // relies on the first having emptied the list.
    for (int hint : {5, 6}) {
        // A result is built on a plain pointer to a rule of the book, so results must not be used
        // once the rules are gone.
        book.m_results.push_back(std::make_unique<CResultVerif>(book.m_regles[0].get(), nullptr));
        doc.UpdateAllViews(nullptr, 12);
        EXPECT_EQ(book.m_results.size(), 1u);
        doc.UpdateAllViews(nullptr, hint);
        EXPECT_TRUE(book.m_results.empty()) << hint;
    }
    book.m_bModified = true;
    // Emptying the site empties the book with it and clears its flag, so a change that was not
    // saved no longer leads to a question.
    doc.DeleteContents();
    EXPECT_TRUE(book.m_regles.empty());
    EXPECT_TRUE(book.m_strNom.empty());
    EXPECT_FALSE(book.m_bModified);
}

} // namespace
