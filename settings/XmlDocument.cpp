/*
 * Turns XML text into a tree of named nodes with values and attributes, and searches it by name.
 * ParseText names the root, then a Reader goes through the text once and keeps a current node: a
 * start tag moves down to a child, an end tag moves up, and text becomes the current node's value.
 * Malformed input raises no error. Nodes own their children and attributes, and lookups return
 * pointers into the tree. FindValue and FindAttribute walk with the nodes' own read positions, so
 * they disturb a GetNextChild walk in progress.
 */
#include "settings/XmlDocument.h"

#include <cstdint>
#include <cstring>

namespace {

bool Empty(const char* text) {
    return text == nullptr || *text == '\0';
}

// An empty text leaves a name or value as it was.
bool SetText(std::string& field, std::string_view text) {
    if (text.empty()) return false;
    field = text;
    return true;
}

// Tab, line feed and carriage return; the space is text.
bool IsWhite(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

// A missing name matches nothing, not even another missing name; Collate takes null as an empty
// text instead.
bool SameName(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

int Collate(const char* a, const char* b) {
    return std::strcoll(a ? a : "", b ? b : "");
}

// The position at must not lie past the end: the subtraction is unsigned and would wrap to a huge
// number.
bool Starts(std::string_view text, std::size_t at, std::string_view with) {
    return text.size() - at >= with.size() && text.compare(at, with.size(), with) == 0;
}

// Appends text without its tabs, line feeds and carriage returns.
void AppendDroppingWhite(std::string& out, std::string_view text) {
    // The start of the run not yet copied. For "ab", a line feed and "cd", the loop appends "ab"
    // and moves it to 3; the last line adds "cd".
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsWhite(text[i])) continue;
        out.append(text, from, i - from);
        from = i + 1;
    }
    out.append(text, from, text.size() - from);
}

// The text without its tabs, line feeds and carriage returns: the text
// itself when it has none (names and values mostly), else buffer.
std::string_view DropWhite(std::string_view text, std::string& buffer) {
    // The result views either text or buffer, so it holds only until the buffer is used again.
    std::size_t i = 0;
    while (i < text.size() && !IsWhite(text[i]))
        ++i;
    if (i == text.size()) return text;
    buffer.assign(text.substr(0, i));
    AppendDroppingWhite(buffer, text.substr(i + 1));
    return buffer;
}

// Where the first character for which stop holds is met from at, or the
// end. (find_first_of looks each character up in the set by a call.)
template <class Stop> std::size_t Scan(std::string_view text, std::size_t at, Stop stop) {
    while (at < text.size() && !stop(text[at]))
        ++at;
    return at;
}

// The position after the next c from at, or the end.
std::size_t After(std::string_view text, std::size_t at, char c) {
    const std::size_t found = text.find(c, at);
    return found == std::string_view::npos ? text.size() : found + 1;
}

// Builds the tree of one text; the current node is where new content goes.
class Reader {
public:
    // The text is viewed, not copied, so it must outlive the reader. The first child is added
    // without a name and waits for Open to hand it to the first tag or comment.
    Reader(std::string_view text, XmlNode& root) : m_text(text), m_pCurrent(root.AddChild()) {}

    void Run(std::size_t start) {
        std::size_t p = start;
        const std::size_t len = m_text.size();
        // Each branch moves p forward by at least one character, so the loop ends on malformed
        // text too.
        while (p < len) {
            const char c = m_text[p];
            if (IsWhite(c) || c == '>' || c == '/') {
                ++p; // a '>' or '/' outside a tag is skipped too
                continue;
            }
            if (c != '<') {
                p = ReadText(p);
                continue;
            }
            const char next = p + 1 < len ? m_text[p + 1] : '\0';
            if (next == '/') {
                Up(); // the end tag's name is not compared
                p = After(m_text, p + 2, '>');
            } else if (next == '?') {
                p = ReadTag(p + 2, Tag::Instruction);
            } else if (next != '!') {
                p = ReadTag(p + 1, Tag::Element);
            } else if (Starts(m_text, p, "<!--")) {
                p = ReadComment(p + 4);
            } else if (Starts(m_text, p, "<![CDATA[") && len - p - 1 >= 10) {
                p = ReadCData(p + 9);
            } else {
                p = ReadTag(p + 1, Tag::Markup);
            }
        }
    }

private:
    XmlNode* Open() {
        // A node without a name counts as not yet filled and is used as it is; a named one gets a
        // new child, which becomes current.
        if (m_pCurrent->GetName()) m_pCurrent = m_pCurrent->AddChild();
        return m_pCurrent;
    }

    // The root stays current when an end tag has nothing left to close.
    void Up() {
        if (m_pCurrent->GetParent()) m_pCurrent = m_pCurrent->GetParent();
    }

    std::size_t ReadText(std::size_t p) {
        const std::size_t end = Scan(m_text, p, [](char c) { return c == '<'; });
        // A later run of text replaces an earlier one: with x before a child element and y after
        // it, the value ends as y. Entities are stored as written, not decoded.
        m_pCurrent->SetValue(DropWhite(m_text.substr(p, end - p), m_buffer));
        return end;
    }

    std::size_t ReadComment(std::size_t p) {
        const std::size_t end = m_text.find("-->", p);
        const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
        XmlNode* node = Open();
        // Names and marks the node. The empty argument leaves the value alone; the real text is a
        // view without a closing NUL, so the next line sets it.
        node->SetComment("");
        node->SetValue(m_text.substr(p, stop - p));
        m_pCurrent = node;
        Up();
        return end == std::string_view::npos ? m_text.size() : end + 3;
    }

    std::size_t ReadCData(std::size_t p) {
        const std::size_t bracket = m_text.find(']', p);
        const std::size_t stop = bracket == std::string_view::npos ? m_text.size() : bracket;
        // Stored with its tabs and line breaks, unlike plain text, and in the current node: no
        // node is opened for it.
        m_pCurrent->SetValue(m_text.substr(p, stop - p));
        const std::size_t close = m_text.find("]]>", p);
        return close == std::string_view::npos ? m_text.size() : close + 3;
    }

    // A markup declaration ("<!DOCTYPE ...>") holds no content: it ends at
    // its '>' as an instruction does, or it would swallow the document.
    enum class Tag { Element, Instruction, Markup };

    // From the character after "<" (or "<?"): the name, the attributes and
    // the end of the tag. The next position is returned.
    std::size_t ReadTag(std::size_t p, Tag tag) {
        const std::size_t len = m_text.size();
        const bool instruction = tag == Tag::Instruction;
        const std::size_t end = Scan(m_text, p, [instruction](char c) {
            return c == ' ' || c == '>' || c == '/' || (instruction && c == '?');
        });
        const std::string_view name = DropWhite(m_text.substr(p, end - p), m_buffer);
        p = end;
        XmlNode* node = Open();
        node->SetName(name);
        while (p < len) {
            const char c = m_text[p];
            if (c == ' ' || IsWhite(c)) {
                ++p;
            } else if (c == '>' && tag == Tag::Element) {
                return p + 1; // the element stays current for its content
            } else if (c == '/' || c == '>' || (instruction && c == '?')) {
                if (instruction) node->SetDeclaration();
                Up();
                // At "/>" or "?>" p is still on the first of the two characters, so the rest is
                // skipped up to the '>'.
                return c == '>' ? p + 1 : After(m_text, p, '>');
            } else {
                // This uses up at least one character, an '=' or the first of a name, since the
                // other stop characters were handled above.
                p = ReadAttribute(p, instruction, *node);
            }
        }
        return p;
    }

    // name="value" or name='value'. The name runs to '=' but never beyond
    // the tag; without a quote after '=' the value is empty.
    std::size_t ReadAttribute(std::size_t p, bool instruction, XmlNode& node) {
        const std::size_t len = m_text.size();
        const std::size_t end = Scan(m_text, p, [instruction](char c) {
            return c == '=' || c == '>' || c == '/' || (instruction && c == '?');
        });
        const std::string_view name = DropWhite(m_text.substr(p, end - p), m_buffer);
        p = end;
        std::string_view value;
        if (p < len && m_text[p] == '=') {
            ++p;
            if (p < len && (m_text[p] == '"' || m_text[p] == '\'')) {
                const char quote = m_text[p++];
                // Only the same quote ends the value, so '>', '/' and the other kind of quote may
                // stand in it. Without a closing quote it runs to the end of the text.
                const std::size_t close = Scan(m_text, p, [quote](char c) { return c == quote; });
                value = DropWhite(m_text.substr(p, close - p), m_value);
                p = close < len ? close + 1 : len;
            }
        }
        node.AddAttribute(name, value);
        return p;
    }

    std::string_view m_text;
    XmlNode* m_pCurrent;
    // Work buffers, reused from one name or text to the next (they grow
    // geometrically).
    std::string m_buffer;
    // Separate from m_buffer, because the attribute's name may still be viewed there while its
    // value is read.
    std::string m_value;
};

} // namespace

// ---------------------------------------------------------------- XmlAttribute

XmlAttribute::XmlAttribute(const char* value, const char* name) {
    // The value comes first in this constructor, the reverse of the order in AddAttribute.
    SetValue(value);
    SetName(name);
}

// Null has to be turned down before the string_view is built, which would read through the
// pointer. Null or empty returns false and changes nothing.
bool XmlAttribute::SetName(const char* text) {
    return !Empty(text) && SetName(std::string_view(text));
}

bool XmlAttribute::SetValue(const char* text) {
    return !Empty(text) && SetValue(std::string_view(text));
}

bool XmlAttribute::SetName(std::string_view text) {
    return SetText(m_name, text);
}

bool XmlAttribute::SetValue(std::string_view text) {
    return SetText(m_value, text);
}

// Only names count, compared in the order of the current locale: attributes with equal names and
// different values are equal.
bool XmlAttribute::operator==(const XmlAttribute& other) const {
    return Collate(GetName(), other.GetName()) == 0;
}

bool XmlAttribute::operator<(const XmlAttribute& other) const {
    return Collate(GetName(), other.GetName()) < 0;
}

bool XmlAttribute::operator>(const XmlAttribute& other) const {
    return Collate(GetName(), other.GetName()) > 0;
}

bool XmlAttribute::operator==(const char* name) const {
    return Collate(GetName(), name) == 0;
}

// --------------------------------------------------------------------- XmlNode

XmlNode::~XmlNode() {
    // Descendants are freed from a list of our own, so that a deep tree does
    // not free itself by recursion.
    std::vector<std::unique_ptr<XmlNode>> pending = std::move(m_children);
    // Each node loses its children to the list before it is destroyed at the end of the pass, so
    // destructors nest only one level deep.
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<XmlNode>& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

bool XmlNode::SetName(const char* text) {
    return !Empty(text) && SetName(std::string_view(text));
}

bool XmlNode::SetValue(const char* text) {
    return !Empty(text) && SetValue(std::string_view(text));
}

bool XmlNode::SetName(std::string_view text) {
    return SetText(m_name, text);
}

bool XmlNode::SetValue(std::string_view text) {
    return SetText(m_value, text);
}

bool XmlNode::SetParent(XmlNode* parent) {
    // Sets the back pointer only; the parent's child list and the ownership stay as they are.
    if (!parent) return false;
    m_pParent = parent;
    return true;
}

bool XmlNode::SetComment(const char* text) {
    // The fixed name also keeps Open from filling this node again, and lets FindValue meet it
    // under "Comment".
    m_name = "Comment";
    SetValue(text);
    m_bComment = true;
    return true;
}

bool XmlNode::SetDeclaration() {
    m_bDeclaration = true;
    return true;
}

XmlNode* XmlNode::AddChild() {
    m_children.push_back(std::make_unique<XmlNode>(this));
    RewindChildren();
    return m_children.back().get();
}

XmlNode* XmlNode::AppendChild(std::unique_ptr<XmlNode> node) {
    if (!node) return nullptr;
    // This node takes ownership. Unlike AddChild, it does not rewind the read position.
    node->m_pParent = this;
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

bool XmlNode::AddAttribute(const char* name, const char* value) {
    if (Empty(name)) return false;
    return AddAttributeObject(std::make_unique<XmlAttribute>(value, name));
}

bool XmlNode::AddAttribute(std::string_view name, std::string_view value) {
    if (name.empty()) return false;
    auto attribute = std::make_unique<XmlAttribute>();
    attribute->SetName(name);
    attribute->SetValue(value);
    return AddAttributeObject(std::move(attribute));
}

bool XmlNode::AddAttributeObject(std::unique_ptr<XmlAttribute> attribute) {
    if (!attribute) return false;
    // Duplicate names are all kept. The read position moves to the newest attribute, so adding one
    // during a GetNextAttribute walk restarts the walk.
    m_attributes.push_back(std::move(attribute));
    m_nAttributePos = static_cast<long>(m_attributes.size()) - 1;
    return true;
}

void XmlNode::GetChildren(std::vector<XmlNode*>& list) const {
    list.clear();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        list.push_back(it->get());
}

void XmlNode::GetAttributes(std::vector<XmlAttribute*>& list) const {
    list.clear();
    for (auto it = m_attributes.rbegin(); it != m_attributes.rend(); ++it)
        list.push_back(it->get());
}

XmlNode* XmlNode::GetNextChild() {
    // The position counts down, so later children come first: from position 2, calls give children
    // 2, 1, 0 and then null.
    if (m_nChildPos < 0 || m_nChildPos >= static_cast<long>(m_children.size())) return nullptr;
    return m_children[static_cast<std::size_t>(m_nChildPos--)].get();
}

XmlAttribute* XmlNode::GetNextAttribute() {
    if (m_nAttributePos < 0 || m_nAttributePos >= static_cast<long>(m_attributes.size())) return nullptr;
    return m_attributes[static_cast<std::size_t>(m_nAttributePos--)].get();
}

XmlAttribute* XmlNode::GetPrevAttribute() {
    // Right after GetNextAttribute this returns the same attribute again: from position 2 that
    // call returns attribute 2 and leaves 1, and this one goes back to 2. Past the newest it
    // returns null and leaves -1, so the next call starts at attribute 0.
    ++m_nAttributePos;
    if (m_nAttributePos >= static_cast<long>(m_attributes.size())) {
        m_nAttributePos = -1;
        return nullptr;
    }
    return m_attributes[static_cast<std::size_t>(m_nAttributePos)].get();
}

XmlAttribute* XmlNode::FindAttributeByName(const char* name, bool deep) const {
    if (Empty(name)) return nullptr;
    // A stack instead of recursion. Attributes are tried newest first, so the later of two
    // duplicates wins, and the last child's subtree is searched before those of its earlier
    // siblings.
    std::vector<const XmlNode*> pending{this};
    while (!pending.empty()) {
        const XmlNode* node = pending.back();
        pending.pop_back();
        for (auto it = node->m_attributes.rbegin(); it != node->m_attributes.rend(); ++it)
            if (**it == name) return it->get();
        if (!deep) break;
        // Pushed back to front so that the front comes off first.
        for (const std::unique_ptr<XmlNode>& child : node->m_children)
            pending.push_back(child.get());
    }
    return nullptr;
}

XmlAttribute* XmlNode::FindAttribute(const char* nodeName, const char* attributeName) {
    if (Empty(nodeName) || Empty(attributeName)) return nullptr;
    // A node with the right name but without the attribute does not end the search, here or in the
    // walk below.
    if (SameName(GetName(), nodeName))
        if (XmlAttribute* found = FindAttributeByName(attributeName, false)) return found;
    // The path from this node down to the one being searched. Each node's read position remembers
    // which child comes next, so the walk can go on after returning from a subtree.
    std::vector<XmlNode*> walk{this};
    RewindChildren();
    while (!walk.empty()) {
        XmlNode* child = walk.back()->GetNextChild();
        if (!child) {
            walk.pop_back();
            continue;
        }
        if (SameName(child->GetName(), nodeName))
            if (XmlAttribute* found = child->FindAttributeByName(attributeName, false)) return found;
        // The position may be left over from an earlier walk, so it is reset before going down.
        child->RewindChildren();
        walk.push_back(child);
    }
    return nullptr;
}

const char* XmlNode::FindValue(const char* name) {
    if (Empty(name)) return nullptr;
    if (SameName(GetName(), name)) return GetValue();
    std::vector<XmlNode*> walk{this};
    RewindChildren();
    while (!walk.empty()) {
        XmlNode* child = walk.back()->GetNextChild();
        if (!child) {
            walk.pop_back();
            continue;
        }
        // The first node with the name ends the search, whatever its value; of two siblings the
        // later is met first.
        if (SameName(child->GetName(), name)) return child->GetValue();
        child->RewindChildren();
        walk.push_back(child);
    }
    return nullptr;
}

// ----------------------------------------------------------------- XmlDocument

XmlDocument::XmlDocument() : m_pRoot(std::make_unique<XmlNode>()) {}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::Parse(const char* text) {
    if (!text) return false;
    // True says only that a text was given: an empty one adds no nodes and still returns true.
    ParseText(text);
    return true;
}

bool XmlDocument::ParseText(std::string_view text) {
    // The length field is 32-bit; a longer text is read up to that length.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) text = text.substr(0, INT32_MAX);
    m_nLength = static_cast<int>(text.size());
    // This also turns down an empty text, as no start lies below a length of 0. The length has
    // been updated by then.
    if (m_nStart < 0 || m_nStart >= m_nLength) return false;
    // Without a name the root would count as unfilled, and Open would use it for the second
    // top-level tag instead of adding a child.
    m_pRoot->SetName("XML_DOC");
    Reader(text, *m_pRoot).Run(static_cast<std::size_t>(m_nStart));
    return true;
}

const char* XmlDocument::FindValue(const char* name) {
    return m_pRoot->FindValue(name);
}

const char* XmlDocument::FindAttributeValue(const char* nodeName, const char* attributeName) {
    const XmlAttribute* found = m_pRoot->FindAttribute(nodeName, attributeName);
    return found ? found->GetValue() : nullptr;
}

void XmlDocument::DetectEncoding(std::string_view b) {
    // Past the end this gives 0x100, which no byte equals, so a short text matches no mark and
    // needs no length checks.
    const auto at = [&](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100u; };
    // The pair FF FE also covers the four-byte mark FF FE 00 00. Only the encoding code is set;
    // the bytes are not converted here.
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        m_nEncoding = kEncodingUtf8;
    else if ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE) ||
             (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF))
        m_nEncoding = kEncodingWide;
    else
        m_nEncoding = kEncodingNone;
}
