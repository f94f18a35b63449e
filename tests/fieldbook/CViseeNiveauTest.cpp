/*
 * Writes CViseeNiveau records to an archive in memory and reads them back, checking the values and
 * the exact number and order of bytes. A record is three texts with a length prefix, a two-byte
 * code and ten doubles. Stored() and Read() make the round trip for a bare record; the last test
 * goes through WriteObject and ReadObject, which also involve the class registry.
 */
#include "fieldbook/CViseeNiveau.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"

#include <gtest/gtest.h>

namespace {

std::string Stored(const CViseeNiveau& sight) {
    platform::Archive out;
    // Serialize serves both directions and so is not const; on a writing archive it changes
    // nothing that these tests look at afterwards.
    const_cast<CViseeNiveau&>(sight).Serialize(out);
    return std::string(out.Bytes());
}

CViseeNiveau Read(const std::string& bytes) {
    platform::Archive in(bytes);
    CViseeNiveau sight;
    sight.Serialize(in);
    return sight;
}

} // namespace

TEST(CViseeNiveauTest, ANewRecordReadsBackEmpty) {
    // The 82 bytes are 2 for the code and 10 times 8 for the values.
    const std::string bytes = Stored(CViseeNiveau());
    // Three empty texts of one length byte each, then 82 bytes.
    EXPECT_EQ(bytes.size(), 3u + 82u);
    const CViseeNiveau back = Read(bytes);
    EXPECT_EQ(back.m_strText1, "");
    EXPECT_EQ(back.m_strText2, "");
    EXPECT_EQ(back.m_strText3, "");
    EXPECT_EQ(back.m_nCode, 0);
    for (double v : back.m_dValues)
        EXPECT_EQ(v, 0.0);
}

TEST(CViseeNiveauTest, TextsOfEitherLengthFormComeBackWithTheValuesAfterThem) {
    CViseeNiveau sight;
    sight.m_strText1 = "";
    sight.m_strText2 = std::string(254, 'a');
    sight.m_strText3 = std::string(300, 'b');
    sight.m_nCode = 0xBEEF;
    // The values run from -3.25 to 10.25 in steps of 1.5, which doubles hold exactly.
    for (int i = 0; i < 10; ++i)
        sight.m_dValues[i] = 1.5 * i - 3.25;
    const std::string bytes = Stored(sight);
    // 1 + (1 + 254) + (3 + 300): a short prefix below 255, the long one above.
    const std::size_t texts = 1 + 255 + 303;
    // The texts take 559 bytes, so the record has 641 and the code begins at offset 559.
    ASSERT_EQ(bytes.size(), texts + 82);
    EXPECT_EQ(static_cast<unsigned char>(bytes[texts]), 0xEF); // the code, little-endian
    EXPECT_EQ(static_cast<unsigned char>(bytes[texts + 1]), 0xBE);
    const CViseeNiveau back = Read(bytes);
    EXPECT_EQ(back.m_strText2, sight.m_strText2);
    EXPECT_EQ(back.m_strText3, sight.m_strText3);
    EXPECT_EQ(back.m_nCode, sight.m_nCode);
    EXPECT_EQ(back.m_dValues, sight.m_dValues);
}

TEST(CViseeNiveauTest, IsFoundByItsClassNameAndATruncatedRecordRaisesTheArchiveError) {
    const platform::ClassInfo* info = platform::ClassRegistry::Find("CViseeNiveau");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_schema, 1);

    CViseeNiveau sight;
    sight.m_strText1 = "NIV1";
    sight.m_dValues[9] = 12.5;
    platform::Archive out;
    out.WriteObject(&sight);
    const std::string whole(out.Bytes());
    {
        platform::Archive in(whole);
        std::unique_ptr<CViseeNiveau> back = in.ReadObject<CViseeNiveau>();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_strText1, "NIV1");
        EXPECT_EQ(back->m_dValues[9], 12.5);
    }
    // Counted back from the end: 1 byte less cuts into the last value, 80 less keeps the code but
    // no value, and 84 less stops before the two empty texts. The message differs with the place
    // of the cut, the cause does not.
    for (std::size_t cut : {whole.size() - 1, whole.size() - 80, whole.size() - 84}) {
        platform::Archive in(whole.substr(0, cut));
        try {
            in.ReadObject<CViseeNiveau>();
            ADD_FAILURE() << "read " << cut << " bytes";
        } catch (const platform::ArchiveError& error) {
            EXPECT_EQ(error.Cause(), platform::ArchiveCause::EndOfFile);
            const std::string text = error.what();
            EXPECT_TRUE(text.starts_with("Fin de fichier inattendue") || text.starts_with("Texte plus long"))
                << text;
        }
    }
}
