// Attribute definitions (in a block) and attributes (on a block reference):
// texts that carry a tag, and for a definition a prompt and the default
// value, which references copy into their attributes.
#pragma once

#include "platform/drawing/DbText.h"

namespace platform::drawing {

class DbAttributeDefinition : public DbText {
public:
    enum Flags { kInvisible = 1, kConstant = 2, kVerify = 4, kPreset = 8 };

    const std::string& Tag() const { return m_tag; }
    // InvalidInput for an empty tag or one with a space.
    void SetTag(const std::string& tag);
    const std::string& Prompt() const { return m_prompt; }
    void SetPrompt(const std::string& prompt);
    int Flags() const { return m_flags; }
    void SetFlags(int flags);
    bool IsInvisible() const { return m_flags & kInvisible; }
    bool IsConstant() const { return m_flags & kConstant; }

    void WorldDraw(Drawer& drawer) const override;
    const char* DxfName() const override { return "ATTDEF"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    std::string m_tag, m_prompt;
    int m_flags = 0;
};

class DbAttribute : public DbText {
public:
    const std::string& Tag() const { return m_tag; }
    void SetTag(const std::string& tag);
    int Flags() const { return m_flags; }
    void SetFlags(int flags);
    bool IsInvisible() const { return m_flags & DbAttributeDefinition::kInvisible; }
    // Takes the definition's text properties and value, placed by a transform.
    void SetAttributeFromBlock(const DbAttributeDefinition& definition, const Matrix3d& placement);

    void WorldDraw(Drawer& drawer) const override;
    const char* DxfName() const override { return "ATTRIB"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    std::string m_tag;
    int m_flags = 0;
};

void CheckAttributeTag(const std::string& tag);

} // namespace platform::drawing
