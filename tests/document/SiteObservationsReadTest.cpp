// A large site's observations are read on several threads from the bytes
// held in memory; a site read through a window of its file is read one
// record after the other. Both reads of the same bytes must give the same
// site, the same errors and the same messages.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

platform::DateTime FixedClock() {
    return platform::DateTime::FromParts(2026, 12, 16, 10, 0, 0);
}

std::string RecordOf(CVisee& v) {
    platform::Archive ar;
    v.Serialize(ar);
    return ar.Bytes();
}

class SiteObservationsReadTest : public ::testing::Test {
protected:
    void SetUp() override { CStatistiqueUser::SetClock(&FixedClock); }
    void TearDown() override { CStatistiqueUser::SetClock(nullptr); }

    // Observations of every shape a record takes: texts empty, short, past
    // 255 bytes, outside ASCII; attributes, a detector's record, GNSS
    // values, values that are not numbers (repaired, and told).
    static void FillSite(CKestDoc& doc, int count) {
        doc.OnNewDocument();
        doc.m_header.m_bBackup = 0;
        doc.InsertNewStation(0);
        doc.m_arrStations[0]->m_strNumSt = "S1";
        for (int i = 0; i < count; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = i % 7 == 0 ? "Sé" + std::to_string(i % 13) : "S" + std::to_string(i % 50);
            v->m_strPoint = std::to_string(i + 1);
            v->m_strCode = i % 97 == 0 ? std::string(300 + i % 11, 'C') : i % 3 == 0 ? "BORD" : "";
            v->m_dAz = 0.004 * i;
            v->m_dDz = 100.0 - 1e-5 * i;
            v->m_dDsp = 25.0 + 1e-4 * i;
            v->m_dXpt = 1000.0 + i;
            v->m_nFlags = static_cast<std::uint32_t>(i % 4);
            if (i % 11 == 0) v->m_strAttrib[i % 10] = "attribut n°" + std::to_string(i);
            if (i % 29 == 0) v->EditDetection().m_strDetecteur = "MRT";
            if (i % 31 == 0) v->EditDetection().m_dProfondeur = 0.8;
            if (i % 17 == 0) {
                v->m_dLatitude = 0.8 + 1e-7 * i;
                v->m_dLongitude = 0.04;
            }
            if (i % 1001 == 5) v->m_dHp = std::nan("");
            if (i % 2003 == 7) v->m_dPondAlt = std::nan("");
            doc.AddVisee(v, -1);
        }
    }

    // The same bytes read from a site file in memory and through a window of it.
    struct Outcome {
        std::optional<std::string> error;
        std::vector<std::string> records;
        std::vector<std::uint64_t> identities;
        std::vector<std::string> messages;
    };
    Outcome ReadHeld(const std::string& bytes) { return ReadWith(platform::Archive(bytes), true); }
    Outcome ReadThroughWindow(const std::string& bytes) {
        const std::filesystem::path file = dir / "Fenetre.kst";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return ReadWith(platform::Archive::Load(file), false);
    }
    Outcome ReadWith(platform::Archive ar, bool held) {
        EXPECT_EQ(ar.HoldsAllBytes(), held);
        Outcome out;
        app.messages.clear();
        CKestDoc doc;
        try {
            doc.Serialize(ar);
        } catch (const std::exception& e) {
            out.error = e.what();
        }
        for (CVisee* v : doc.m_arrVisees.Items()) {
            out.records.push_back(RecordOf(*v));
            out.identities.push_back(v->XEntity::GetIdentity());
        }
        out.messages = app.messages;
        return out;
    }
    static std::string Write(CKestDoc& doc) {
        platform::Archive ar;
        doc.Serialize(ar);
        return ar.Bytes();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
};

TEST_F(SiteObservationsReadTest, ObservationsReadOnThreadsAreTheOnesReadOneByOne) {
    CKestDoc doc;
    FillSite(doc, 9000);
    const std::string bytes = Write(doc);
    const Outcome held = ReadHeld(bytes);
    const Outcome window = ReadThroughWindow(bytes);
    ASSERT_FALSE(held.error) << *held.error;
    ASSERT_FALSE(window.error) << *window.error;
    ASSERT_EQ(held.records.size(), 9000u);
    EXPECT_TRUE(held.records == window.records);
    // The repairs are told in the order of the file.
    EXPECT_EQ(held.messages, window.messages);
    ASSERT_EQ(held.messages.size(), 9u + 5u);
    EXPECT_EQ(held.messages[0], "Visée de S5 vers 6 incorrecte: Hp réinitialisé");
    // The identities follow the order of the file, as when each
    // observation is made as its record is read.
    for (std::size_t i = 1; i < held.identities.size(); ++i)
        ASSERT_EQ(held.identities[i], held.identities[0] + i) << i;
    // What was read is what was written.
    for (std::size_t i = 0; i < held.records.size(); i += 997)
        EXPECT_EQ(held.records[i], RecordOf(*doc.m_arrVisees[static_cast<std::ptrdiff_t>(i)])) << i;
}

// A record damaged in the middle of a large site: both reads end alike,
// with the same error or the same observations, whatever the damage.
TEST_F(SiteObservationsReadTest, ADamagedRecordReadsAsItDoesOneByOne) {
    CKestDoc doc;
    FillSite(doc, 6000);
    const std::string bytes = Write(doc);
    // The record of point "3001": its tag, then the station "S0" and the point.
    const std::size_t point = bytes.find(std::string("\x02S0\x04") + "3001");
    ASSERT_NE(point, std::string::npos);
    const std::size_t tag = point - 2;
    ASSERT_EQ(bytes[tag + 1], '\x80'); // a class already met
    struct Damage {
        const char* what;
        std::size_t at, length;
        std::string with;
    };
    const std::vector<Damage> damages{
        {"a text longer than the record", point + 3, 1, "\xFE"},
        {"a text longer than the file", point + 3, 1, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7)},
        {"a text in the 16-bit form", point + 3, 1, std::string("\xFF\xFE\xFF\x02", 4)},
        {"the tag of an unknown class", tag, 2,
         std::string("\xFF\xFF\x01\x00\x04\x00"
                     "Nope",
                     10)},
        {"a link to an earlier object", tag, 2, std::string("\x05\x00", 2)},
        {"a null object", tag, 2, std::string("\x00\x00", 2)},
        {"the file cut inside the record", point + 40, std::string::npos, ""},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::string damaged = bytes;
        damaged.replace(d.at, d.length, d.with);
        const Outcome held = ReadHeld(damaged);
        const Outcome window = ReadThroughWindow(damaged);
        EXPECT_EQ(held.error.has_value(), window.error.has_value());
        if (held.error && window.error) EXPECT_EQ(*held.error, *window.error);
        EXPECT_TRUE(held.records == window.records);
        EXPECT_EQ(held.messages, window.messages);
    }
}

// Codes that hold what reads as observations' records, tags and all, ten
// in a row: the threads may take one of them for the first record of their
// stretch of the bytes. The site reads as it does one by one all the same.
TEST_F(SiteObservationsReadTest, CodesThatLookLikeRecordsReadAsTheyDoOneByOne) {
    CKestDoc doc;
    doc.OnNewDocument();
    doc.InsertNewStation(0);
    doc.m_arrStations[0]->m_strNumSt = "S1";
    const int count = 4200;
    for (int i = 0; i < count; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S" + std::to_string(i % 50);
        v->m_strPoint = "P" + std::to_string(i);
        v->m_strCode = "BORD";
        v->m_dAz = 0.004 * i;
        v->m_dDsp = 25.0 + 1e-4 * i;
        doc.AddVisee(v, -1);
    }
    const std::string plain = Write(doc);
    // The record of the second observation, its tag first, up to the third's tag.
    const std::size_t second = plain.find(std::string("\x02S1\x02P1")) - 2;
    const std::size_t third = plain.find(std::string("\x02S2\x02P2")) - 2;
    ASSERT_LT(second, third);
    ASSERT_EQ(plain[second + 1], '\x80');
    std::string lookAlike;
    for (int k = 0; k < 10; ++k)
        lookAlike += plain.substr(second, third - second);
    ASSERT_LT(lookAlike.size(), 0xFFFEu);
    std::string code("\xFF");
    code += static_cast<char>(lookAlike.size() & 0xFF);
    code += static_cast<char>(lookAlike.size() >> 8);
    code += lookAlike;
    std::string bytes;
    std::size_t from = 0, codes = 0;
    for (std::size_t at = plain.find("\x04"
                                     "BORD");
         at != std::string::npos; at = plain.find("\x04"
                                                  "BORD",
                                                  from)) {
        bytes.append(plain, from, at - from).append(code);
        from = at + 5;
        ++codes;
    }
    bytes.append(plain, from, std::string::npos);
    ASSERT_EQ(codes, static_cast<std::size_t>(count));

    const Outcome held = ReadHeld(bytes);
    const Outcome window = ReadThroughWindow(bytes);
    ASSERT_FALSE(held.error) << *held.error;
    ASSERT_FALSE(window.error) << *window.error;
    ASSERT_EQ(held.records.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(held.records == window.records);
    EXPECT_EQ(held.messages, window.messages);
    for (std::size_t i = 1; i < held.identities.size(); ++i)
        ASSERT_EQ(held.identities[i], held.identities[0] + i) << i;
}

} // namespace
