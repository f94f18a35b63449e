// The comment file of a codification: the defaults when there is none,
// both versions read, and what is written reads back the same.
#include "ui/CCommentContainer.h"

#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr auto& Spit = kst::test::WriteFile;

TEST(CommentFile, NamedAfterTheCodification) {
    EXPECT_EQ(CCommentContainer::FileOf("/biblio/Voirie.cod"), "/biblio/Voirie.cmt");
    EXPECT_EQ(CCommentContainer::FileOf("/bib.lio/Voirie"), "/bib.cmt");
    EXPECT_EQ(CCommentContainer::FileOf(".cod"), "");
    EXPECT_EQ(CCommentContainer::FileOf("Voirie"), "");
}

TEST(CommentFile, MissingFileGivesTheDefaultsLastFirst) {
    kst::test::TempDir tmp;
    CCommentContainer comments;
    comments.AddComment("ancien");
    comments.Load((tmp / "Voirie.cod").string());
    ASSERT_EQ(comments.Comments().size(), 5u);
    EXPECT_EQ(comments.Comments().front().text, "Cable EDF");
    EXPECT_EQ(comments.Comments().back().text, "mur mitoyen");
}

TEST(CommentFile, ReadsBothVersionsAndRoundTrips) {
    kst::test::TempDir tmp;
    const std::string cod = (tmp / "Voirie.cod").string();
    CCommentContainer comments;
    {
        SCOPED_TRACE("version 1");
        Spit(tmp / "Voirie.cmt", "1\r\n3;mur\r\n;sans compte\r\nx\r\n2;limite pr\xe9sum\xe9"
                                 "e\r\n");
        comments.Load(cod);
        ASSERT_EQ(comments.Comments().size(), 2u);
        EXPECT_EQ(comments.Comments()[0].uses, 3);
        EXPECT_EQ(comments.Comments()[1].text, "limite présumée");
    }
    {
        SCOPED_TRACE("version 2");
        Spit(tmp / "Voirie.cmt", "2;R\xe9"
                                 "seaux\r\n4;Canalisation gaz[R\xe9"
                                 "seaux|GRDF]\r\n1;borne [a]\r\n99999999999;x\r\n");
        comments.Load(cod);
        EXPECT_EQ(comments.m_strFilter, "Réseaux");
        ASSERT_EQ(comments.Comments().size(), 3u);
        EXPECT_EQ(comments.Comments()[0].text, "Canalisation gaz");
        EXPECT_EQ(comments.Comments()[0].qualifier1, "Réseaux");
        EXPECT_EQ(comments.Comments()[0].qualifier2, "GRDF");
        EXPECT_EQ(comments.Comments()[1].text, "borne ");
        EXPECT_EQ(comments.Comments()[1].qualifier1, "");
        EXPECT_EQ(comments.Comments()[2].uses, 0);
    }
    {
        SCOPED_TRACE("another version");
        Spit(tmp / "Voirie.cmt", "3\r\n1;a\r\n");
        comments.Load(cod);
        EXPECT_TRUE(comments.Comments().empty());
    }
    Spit(tmp / "Voirie.cmt", "2;R\xe9"
                             "seaux\r\n4;Canalisation gaz[R\xe9"
                             "seaux|GRDF]\r\n1;borne[|]\r\n");
    comments.Load(cod);
    // A use keeps the comment's qualifiers.
    comments.AddComment("Canalisation gaz");
    EXPECT_EQ(comments.Comments()[0].uses, 5);
    EXPECT_EQ(comments.Comments()[0].qualifier2, "GRDF");
    const std::string other = (tmp / "Autre.cod").string();
    ASSERT_TRUE(comments.Save(other));
    CCommentContainer back;
    back.Load(other);
    ASSERT_EQ(back.Comments().size(), 2u);
    EXPECT_EQ(back.m_strFilter, "Réseaux");
    EXPECT_EQ(back.Comments()[0].qualifier2, "GRDF");
    EXPECT_EQ(back.Comments()[1].text, "borne");
}

} // namespace
