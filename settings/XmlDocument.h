// A small, lenient reader of XML text into a tree of nodes, as the answers of
// the online address service come.
//
// The reader never reports a syntax error: it reads what it can and leaves
// the rest out of the tree. It decodes no character or entity reference
// ("&amp;" stays as written). Texts are UTF-8 bytes; node names compare byte
// for byte, attribute names by the user's collation, case-sensitive.
//
// Children and attributes are kept newest first, the reverse of document
// order, each list with a cursor that the walks advance; callers rely on that
// order (after a declaration, the root's first listed child is the document
// element). No operation recurses on the tree's depth, so a text of a million
// nested elements reads, searches and frees on an ordinary stack.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XmlAttribute {
public:
    XmlAttribute() = default;
    // Built from a value and a name, both copied (either may be null).
    XmlAttribute(const char* value, const char* name);
    XmlAttribute(const XmlAttribute&) = default;
    XmlAttribute& operator=(const XmlAttribute&) = default;

    // Null until set.
    const char* GetName() const { return m_name.empty() ? nullptr : m_name.c_str(); }
    const char* GetValue() const { return m_value.empty() ? nullptr : m_value.c_str(); }
    // False, the field unchanged, for a null or empty text.
    bool SetName(const char* text);
    bool SetValue(const char* text);
    bool SetName(std::string_view text);
    bool SetValue(std::string_view text);

    // By name, with the locale's collation.
    bool operator==(const XmlAttribute& other) const;
    bool operator<(const XmlAttribute& other) const;
    bool operator>(const XmlAttribute& other) const;
    bool operator==(const char* name) const;

private:
    std::string m_value;
    std::string m_name;
};

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(XmlNode* parent) : m_pParent(parent) {}
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    // Null until set.
    const char* GetName() const { return m_name.empty() ? nullptr : m_name.c_str(); }
    const char* GetValue() const { return m_value.empty() ? nullptr : m_value.c_str(); }
    XmlNode* GetParent() const { return m_pParent; }
    bool IsRoot() const { return m_pParent == nullptr; }
    bool IsComment() const { return m_bComment; }
    bool IsDeclaration() const { return m_bDeclaration; }

    // False, the field unchanged, for a null or empty argument.
    bool SetName(const char* text);
    bool SetValue(const char* text);
    bool SetName(std::string_view text);
    bool SetValue(std::string_view text);
    bool SetParent(XmlNode* parent);
    // Name "Comment", the text as value, the comment flag set.
    bool SetComment(const char* text);
    bool SetDeclaration();

    // A new empty child at the front, the child cursor on it.
    XmlNode* AddChild();
    // Takes an existing node to the front of the children (and makes this
    // node its parent, since the node now lives as long as this one); the
    // child cursor stays. Null gives null.
    XmlNode* AppendChild(std::unique_ptr<XmlNode> node);
    // A new attribute at the front, the attribute cursor on it; false
    // without a name. The value may be null.
    bool AddAttribute(const char* name, const char* value);
    bool AddAttribute(std::string_view name, std::string_view value);
    bool AddAttributeObject(std::unique_ptr<XmlAttribute> attribute);

    // In list order (newest first); the node keeps them.
    void GetChildren(std::vector<XmlNode*>& list) const;
    void GetAttributes(std::vector<XmlAttribute*>& list) const;
    std::size_t ChildCount() const { return m_children.size(); }
    std::size_t AttributeCount() const { return m_attributes.size(); }

    // The element at the cursor, the cursor then one further; null at the
    // list's end.
    XmlNode* GetNextChild();
    XmlAttribute* GetNextAttribute();
    // The cursor one place back and the attribute there; null when it
    // reaches the end marker that stands before the front (one step back
    // from that marker is the last attribute).
    XmlAttribute* GetPrevAttribute();

    // Depth first from this node, the child cursors walking: the attribute
    // of the first node so named that has it.
    XmlAttribute* FindAttribute(const char* nodeName, const char* attributeName);
    // On this node; with deep, then on the descendants depth first. The
    // cursors are not used.
    XmlAttribute* FindAttributeByName(const char* name, bool deep) const;
    // The value of the first node so named, this one first, then the
    // descendants depth first with the child cursors walking; null when none
    // (or when that node has no value).
    const char* FindValue(const char* name);

private:
    // Storage is in document order; the lists are read from the back, so a
    // cursor is a storage index that survives additions at the front, and
    // -1 is the end marker.
    void RewindChildren() { m_nChildPos = static_cast<long>(m_children.size()) - 1; }

    std::vector<std::unique_ptr<XmlAttribute>> m_attributes;
    long m_nAttributePos = -1;
    std::vector<std::unique_ptr<XmlNode>> m_children;
    long m_nChildPos = -1;
    bool m_bComment = false;
    bool m_bDeclaration = false;
    std::string m_name;
    std::string m_value;
    XmlNode* m_pParent = nullptr;
};

class XmlDocument {
public:
    // Codes of DetectEncoding.
    static constexpr int kEncodingUtf8 = 1;
    static constexpr int kEncodingWide = 7;
    static constexpr int kEncodingNone = 6;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads a NUL-terminated text; false only for null.
    bool Parse(const char* text);
    // Reads the bytes of text from the start position, never past its end;
    // false when the start is not before its length.
    bool ParseText(std::string_view text);

    XmlNode* GetRoot() const { return m_pRoot.get(); }
    const char* FindValue(const char* name);
    const char* FindAttributeValue(const char* nodeName, const char* attributeName);
    // From the text's first bytes (fewer than four are read as they are).
    void DetectEncoding(std::string_view firstBytes);

    int m_nStart = 0;
    int m_nLength = 0;
    int m_nEncoding = 0;

private:
    std::unique_ptr<XmlNode> m_pRoot;
};
