#include "settings/XmlDocument.h"

#include "tests/common/CommandOutput.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(KST_TEST_DATA) / "fuzz" / "xmldocument";

std::string Text(const char* s) {
    return s ? s : "<null>";
}

std::vector<XmlNode*> Children(const XmlNode& node) {
    std::vector<XmlNode*> list;
    node.GetChildren(list);
    return list;
}

// name=value pairs of a node's attributes in list order.
std::string Attributes(const XmlNode& node) {
    std::vector<XmlAttribute*> list;
    node.GetAttributes(list);
    std::string out;
    for (const XmlAttribute* a : list)
        out += (out.empty() ? "" : " ") + Text(a->GetName()) + "=" + Text(a->GetValue());
    return out;
}

// The document element: the root's first listed child that is not a
// declaration or a comment.
XmlNode* Element(const XmlDocument& doc) {
    for (XmlNode* child : Children(*doc.GetRoot()))
        if (!child->IsDeclaration() && !child->IsComment()) return child;
    return nullptr;
}

using kst::test::ReadFile;

TEST(XmlDocument, ListsNewestFirstWithTheDeclarationAfterTheElement) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<?xml version=\"1.0\"?><doc><a>1</a><b>2</b></doc>"));
    XmlNode* root = doc.GetRoot();
    EXPECT_STREQ(root->GetName(), "XML_DOC");
    EXPECT_TRUE(root->IsRoot());
    const auto top = Children(*root);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_STREQ(top[0]->GetName(), "doc");
    EXPECT_FALSE(top[0]->IsDeclaration());
    EXPECT_STREQ(top[1]->GetName(), "xml");
    EXPECT_TRUE(top[1]->IsDeclaration());
    EXPECT_EQ(Attributes(*top[1]), "version=1.0");
    const auto inner = Children(*top[0]);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_STREQ(inner[0]->GetName(), "b");
    EXPECT_STREQ(inner[0]->GetValue(), "2");
    EXPECT_STREQ(inner[1]->GetName(), "a");
    EXPECT_EQ(inner[1]->GetParent(), top[0]);
    // Each child's cursor starts at the front.
    EXPECT_EQ(root->GetNextChild(), top[0]);
    EXPECT_EQ(root->GetNextChild(), top[1]);
    EXPECT_EQ(root->GetNextChild(), nullptr);
}

// One element (the document element's first child when the text has a
// root of its own) and what it reads as.
struct ElementCase {
    const char* text;
    const char* name;
    const char* value;
    const char* attributes; // in list order
};

class XmlElementForms : public testing::TestWithParam<ElementCase> {};

TEST_P(XmlElementForms, ReadAsTheReaderRulesMakeThem) {
    const ElementCase& c = GetParam();
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse(c.text));
    const XmlNode* e = Element(doc);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Text(e->GetName()), Text(c.name));
    EXPECT_EQ(Text(e->GetValue()), Text(c.value));
    EXPECT_EQ(Attributes(*e), c.attributes);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlElementForms,
                         testing::Values(
                             // No entity is decoded.
                             ElementCase{"<e>A &amp; B</e>", "e", "A &amp; B", ""},
                             // Line ends and tabs drop out of a text, spaces stay.
                             ElementCase{"<e>ab\n  cd</e>", "e", "ab  cd", ""},
                             ElementCase{"<e>ab\r\n\tcd</e>", "e", "abcd", ""},
                             // The last non-empty run is the value; the indentation before the
                             // first child is one.
                             ElementCase{"<e>first<c/>second<c/>\n</e>", "e", "second", ""},
                             ElementCase{"<e>\n  <c/>\n</e>", "e", "  ", ""},
                             ElementCase{"<e><![CDATA[abc]]></e>", "e", "abc", ""},
                             // CDATA stops at its first ']'.
                             ElementCase{"<e><![CDATA[a]b]]></e>", "e", "a", ""},
                             ElementCase{"<e a=\"1\" b='2'>t</e>", "e", "t", "b=2 a=1"},
                             ElementCase{"<e a=\"x>y\tz\"/>", "e", "<null>", "a=x>yz"},
                             // Spaces around '=': the name takes the space before it, no quote
                             // follows the '=', so the value is empty; the quoted text is then
                             // read as a name, which the tag's end stops.
                             ElementCase{"<e x = \"1\">t</e>", "e", "t", "\"1\"=<null> x =<null>"},
                             // Spaces are kept in a name, which runs to the '='.
                             ElementCase{"<e a=1 b=\"2\">t</e>", "e", "t", "1 b=2 a=<null>"},
                             // The last of two attributes of one name is found first.
                             ElementCase{"<e a=\"1\" a=\"2\"/>", "e", "<null>", "a=2 a=1"},
                             // The tag's name ends at a space, '>' or '/'; line ends and tabs
                             // drop out of it.
                             ElementCase{"<na\nme k=\"v\"/>", "name", "<null>", "k=v"},
                             ElementCase{"<e\tk=\"v\"/>", "ek=\"v\"", "<null>", ""}));

TEST(XmlDocument, ACommentAfterAnElementWithAttributesHoldsItsTextExactly) {
    XmlDocument doc;
    doc.Parse("<r><e a=\"1\" b=\"2\"/><!-- deux\n  mots --></r>");
    const auto inner = Children(*Element(doc));
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_TRUE(inner[0]->IsComment());
    EXPECT_STREQ(inner[0]->GetName(), "Comment");
    EXPECT_STREQ(inner[0]->GetValue(), " deux\n  mots ");
    EXPECT_EQ(Attributes(*inner[0]), "");
    EXPECT_EQ(Attributes(*inner[1]), "b=2 a=1");
}

TEST(XmlDocument, AnEndTagClosesTheCurrentElementWhateverItsName) {
    XmlDocument doc;
    doc.Parse("<r><a>1</autre><b>2</b></r>");
    const auto inner = Children(*Element(doc));
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_STREQ(inner[0]->GetName(), "b");
    EXPECT_STREQ(inner[1]->GetName(), "a");
    // More end tags than elements stay at the root (beside the empty node
    // that reading starts in).
    XmlDocument extra;
    extra.Parse("</x></y><a/>");
    const auto top = Children(*extra.GetRoot());
    ASSERT_EQ(top.size(), 2u);
    EXPECT_STREQ(top[0]->GetName(), "a");
    EXPECT_EQ(top[1]->GetName(), nullptr);
}

TEST(XmlDocument, NullAndEmptyTexts) {
    XmlDocument doc;
    EXPECT_FALSE(doc.Parse(nullptr));
    EXPECT_FALSE(doc.ParseText(""));
    EXPECT_EQ(doc.GetRoot()->ChildCount(), 0u);
    EXPECT_EQ(doc.GetRoot()->GetName(), nullptr);
    // Parse itself answers TRUE for any text, the empty one too.
    EXPECT_TRUE(doc.Parse(""));
    EXPECT_EQ(doc.GetRoot()->ChildCount(), 0u);
    // Reading begins at the start position; none past the end.
    XmlDocument late;
    late.m_nStart = 1;
    EXPECT_FALSE(late.ParseText("<"));
    EXPECT_EQ(late.GetRoot()->ChildCount(), 0u);
    EXPECT_TRUE(late.ParseText("<a></a>"));
    EXPECT_EQ(late.m_nLength, 7);
    const auto top = Children(*late.GetRoot());
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->GetName(), nullptr);
    EXPECT_STREQ(top[0]->GetValue(), "a>");
}

TEST(XmlDocument, DetectEncodingFromTheByteOrderMark) {
    const struct {
        std::string bytes;
        int code;
    } cases[] = {
        {"\xEF\xBB\xBF<", 1},
        {"\xFE\xFF\0<", 7},
        {"\xFF\xFE<\0", 7},
        {std::string("\0\0\xFE\xFF", 4), 7},
        {"<?xm", 6},
        {"\xEF\xBB", 6},
        {"", 6},
        {std::string("\0\0\xFF\xFE", 4), 6},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_EQ(doc.m_nEncoding, 0);
        doc.DetectEncoding(c.bytes);
        EXPECT_EQ(doc.m_nEncoding, c.code) << testing::PrintToString(c.bytes);
    }
}

TEST(XmlDocument, SearchesGoDepthFirstThroughTheListOrder) {
    XmlDocument doc;
    doc.Parse("<r><p id=\"1\"><v>un</v></p><p><v>deux</v></p><p id=\"3\" k=\"x\"/></r>");
    // The last p is listed first: its subtree is searched first.
    EXPECT_STREQ(doc.FindValue("v"), "deux");
    EXPECT_STREQ(doc.FindAttributeValue("p", "id"), "3");
    EXPECT_STREQ(doc.FindAttributeValue("p", "k"), "x");
    // The walk leaves the cursors where it stopped: after the first p.
    XmlNode* r = Element(doc);
    EXPECT_EQ(r->GetNextChild(), Children(*r)[1]);
    EXPECT_EQ(doc.FindValue("absent"), nullptr);
    EXPECT_EQ(doc.FindAttributeValue("v", "id"), nullptr);
    EXPECT_EQ(doc.FindValue(nullptr), nullptr);
    EXPECT_EQ(r->GetNextChild(), nullptr);
    // A node so named without the attribute is passed over.
    XmlDocument skip;
    skip.Parse("<r><q><p id=\"7\"/></q><p/></r>");
    EXPECT_STREQ(skip.FindAttributeValue("p", "id"), "7");
    EXPECT_EQ(r->FindAttributeByName("id", false), nullptr);
    ASSERT_NE(r->FindAttributeByName("id", true), nullptr);
    EXPECT_STREQ(r->FindAttributeByName("id", true)->GetValue(), "3");
}

TEST(XmlNode, SettersRefuseNullAndEmptyTexts) {
    XmlNode node;
    EXPECT_FALSE(node.SetName(nullptr));
    EXPECT_FALSE(node.SetName(""));
    EXPECT_EQ(node.GetName(), nullptr);
    EXPECT_TRUE(node.SetName("n"));
    EXPECT_FALSE(node.SetName(""));
    EXPECT_STREQ(node.GetName(), "n");
    EXPECT_FALSE(node.SetValue(nullptr));
    EXPECT_FALSE(node.SetParent(nullptr));
    EXPECT_FALSE(node.AddAttribute(nullptr, "v"));
    EXPECT_FALSE(node.AddAttribute("", "v"));
    EXPECT_TRUE(node.AddAttribute("a", nullptr));
    EXPECT_FALSE(node.AddAttributeObject(nullptr));
    EXPECT_EQ(node.AppendChild(nullptr), nullptr);
    EXPECT_TRUE(node.SetComment("c"));
    EXPECT_STREQ(node.GetName(), "Comment");
    EXPECT_TRUE(node.IsComment());

    XmlAttribute a("v", "nom");
    const XmlAttribute copy = a;
    EXPECT_STREQ(copy.GetName(), "nom");
    EXPECT_STREQ(copy.GetValue(), "v");
    EXPECT_TRUE(copy == a);
    EXPECT_TRUE(copy == "nom");
    EXPECT_FALSE(copy == "Nom");
    EXPECT_TRUE(XmlAttribute("", "a") < XmlAttribute("", "b"));
    EXPECT_TRUE(XmlAttribute("", "b") > XmlAttribute("", "a"));
}

TEST(XmlNode, CursorsFollowAdditionsAndStepBackToTheEndMarker) {
    XmlNode node;
    node.AddAttribute("a", "1");
    node.AddAttribute("b", "2");
    node.AddAttribute("c", "3");
    // The cursor is on the newest: c, b, a, then the end.
    EXPECT_STREQ(node.GetNextAttribute()->GetName(), "c");
    EXPECT_STREQ(node.GetNextAttribute()->GetName(), "b");
    // Back one place from a (the next one) is b, then c, then the marker.
    EXPECT_STREQ(node.GetPrevAttribute()->GetName(), "b");
    EXPECT_STREQ(node.GetPrevAttribute()->GetName(), "c");
    EXPECT_EQ(node.GetPrevAttribute(), nullptr);
    // One step back from the marker is the last attribute.
    EXPECT_STREQ(node.GetPrevAttribute()->GetName(), "a");
    EXPECT_STREQ(node.GetNextAttribute()->GetName(), "a");
    EXPECT_EQ(node.GetNextAttribute(), nullptr);
    EXPECT_EQ(node.GetNextAttribute(), nullptr);

    XmlNode* first = node.AddChild();
    EXPECT_EQ(node.GetNextChild(), first);
    // An appended child goes to the front, the cursor stays (at the end).
    auto moved = std::make_unique<XmlNode>();
    XmlNode* appended = node.AppendChild(std::move(moved));
    EXPECT_EQ(node.GetNextChild(), nullptr);
    EXPECT_EQ(appended->GetParent(), &node);
    EXPECT_EQ(Children(node).front(), appended);
    XmlNode* last = node.AddChild();
    EXPECT_EQ(node.GetNextChild(), last);
    EXPECT_EQ(node.GetNextChild(), appended);
}

TEST(XmlDocument, AMillionNestedElementsParseSearchAndFree) {
    constexpr int kDepth = 1'000'000;
    std::string text;
    text.reserve(kDepth * 7 + 16);
    for (int i = 0; i < kDepth; ++i)
        text += "<a>";
    text += "<b k=\"v\">fond</b>";
    for (int i = 0; i < kDepth; ++i)
        text += "</a>";
    auto doc = std::make_unique<XmlDocument>();
    ASSERT_TRUE(doc->Parse(text.c_str()));
    EXPECT_STREQ(doc->FindValue("b"), "fond");
    EXPECT_STREQ(doc->FindAttributeValue("b", "k"), "v");
    EXPECT_EQ(doc->FindValue("absent"), nullptr);
    EXPECT_EQ(doc->GetRoot()->FindAttributeByName("absent", true), nullptr);
    doc.reset();
}

TEST(XmlDocument, NoPrefixOfAFixtureIsReadPastItsEnd) {
    // Each prefix lies in a block of exactly its size, so that the address
    // sanitizer sees a read beyond it.
    for (const char* name : {"reverse.xml", "layout.xml", "lenient.xml"}) {
        const std::string whole = ReadFile(kFixtures / name);
        ASSERT_FALSE(whole.empty()) << name;
        for (std::size_t n = 1; n <= whole.size(); ++n) {
            std::unique_ptr<char[]> block(new char[n]);
            std::memcpy(block.get(), whole.data(), n);
            XmlDocument doc;
            EXPECT_TRUE(doc.ParseText(std::string_view(block.get(), n)));
            doc.FindValue("status");
        }
    }
}

TEST(XmlDocument, TheLenientFixtureKeepsWhatCanBeRead) {
    XmlDocument doc;
    doc.Parse(ReadFile(kFixtures / "lenient.xml").c_str());
    const auto top = Children(*doc.GetRoot());
    ASSERT_EQ(top.size(), 3u);
    EXPECT_STREQ(top[0]->GetName(), "reply");
    // The markup declaration holds no content.
    EXPECT_STREQ(top[1]->GetName(), "!DOCTYPE");
    EXPECT_EQ(top[1]->ChildCount(), 0u);
    EXPECT_TRUE(top[2]->IsDeclaration());
    const auto items = Children(*top[0]);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_STREQ(items[0]->GetName(), "broken");
    EXPECT_EQ(Attributes(*items[0]), "a=unterminated");
    EXPECT_STREQ(items[1]->GetValue(), "<b>gras</b>");
    EXPECT_STREQ(items[2]->GetValue(), "fin");
    EXPECT_STREQ(items[3]->GetValue(), "A &amp; B");
    EXPECT_STREQ(items[4]->GetValue(), " deux  réponses ");
}

// The tree as lines "depth name {attributes} value", children in document
// order, without declarations and comments.
std::string Dump(const XmlNode& top) {
    std::string out;
    std::vector<std::pair<const XmlNode*, int>> pending{{&top, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        std::vector<XmlAttribute*> attributes;
        node->GetAttributes(attributes);
        std::vector<std::string> pairs;
        for (const XmlAttribute* a : attributes)
            pairs.push_back(Text(a->GetName()) + "=" + (a->GetValue() ? a->GetValue() : ""));
        std::sort(pairs.begin(), pairs.end());
        out += std::to_string(depth) + " " + Text(node->GetName()) + " {";
        for (const std::string& p : pairs)
            out += p + ";";
        out += "} [" + std::string(node->GetValue() ? node->GetValue() : "") + "]\n";
        // The list is newest first: pushed front to back, the first in the
        // document comes off first.
        for (XmlNode* child : Children(*node))
            if (!child->IsComment() && !child->IsDeclaration()) pending.push_back({child, depth + 1});
    }
    return out;
}

constexpr const char* kEtreeDump = R"(
import sys
import xml.etree.ElementTree as ET
def last_run(e):
    runs = [e.text] + [c.tail for c in e]
    value = ''
    for r in runs:
        r = (r or '').replace('\t', '').replace('\n', '').replace('\r', '')
        if r:
            value = r
    return value
def dump(e, depth):
    pairs = sorted(k + '=' + v for k, v in e.attrib.items())
    line = '%d %s {%s} [%s]\n' % (depth, e.tag, ''.join(p + ';' for p in pairs), last_run(e))
    sys.stdout.buffer.write(line.encode('utf-8'))
    for c in e:
        dump(c, depth + 1)
dump(ET.parse(sys.argv[1]).getroot(), 0)
)";

TEST(XmlDocument, WellFormedFixturesReadAsPythonsElementTreeReadsThem) {
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
    kst::test::TempDir dir;
    std::ofstream(dir / "dump.py") << kEtreeDump;
    for (const char* name : {"reverse.xml", "layout.xml"}) {
        const std::filesystem::path file = kFixtures / name;
        const std::string command =
            "/usr/bin/python3 '" + (dir / "dump.py").string() + "' '" + file.string() + "'";
        int status = -1;
        const std::string expected = kst::test::CommandOutput(command, &status);
        ASSERT_EQ(status, 0) << command;
        XmlDocument doc;
        ASSERT_TRUE(doc.Parse(ReadFile(file).c_str()));
        EXPECT_EQ(Dump(*Element(doc)), expected) << name;
    }
}

} // namespace
