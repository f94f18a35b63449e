// A document for the codification tests: the version word of the data
// being read, the back-end, the codes and open codes, and the messages the
// codes showed.
#pragma once

#include "codification/CCode.h"
#include "codification/XCodeDocument.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/CShapeRecordDesc.h"

#include <memory>
#include <string>
#include <vector>

// Codes refer back to this document by pointer, so it has to outlive them. Defined codes and open
// codes are separate lists: a code in one is not found through the other.
struct TestCodeDocument : XCodeDocument {
    std::uint16_t version = kCodificationVersion;
    bool dwg = true;
    std::vector<std::unique_ptr<CCode>> codes;
    std::vector<std::unique_ptr<CCode>> open;
    CCode* current = nullptr;
    std::vector<std::string> messages;
    std::vector<std::unique_ptr<CShapeRecordDesc>> tables;
    int reloads = 0;
    int repaints = 0;

    std::uint16_t GetCodificationVersion() const override { return version; }
    bool IsDwgMode() const override { return dwg; }
    std::size_t GetCodeCount() const override { return codes.size(); }
    // The index is not checked, so callers must stay below GetCodeCount.
    CCode* GetCodeAt(std::size_t i) const override { return codes[i].get(); }
    // Compares without regard to case and gives the first match, whereas FindShapeTable below
    // wants the exact name.
    CCode* FindCode(std::string_view name) const override {
        for (const auto& c : codes)
            if (platform::text::EqualsNoCase(c->m_strCode, name)) return c.get();
        return nullptr;
    }
    std::size_t GetOpenCodeCount() const override { return open.size(); }
    CCode* GetOpenCodeAt(std::size_t i) const override { return open[i].get(); }
    CCode* GetCurrentOpenCode() const override { return current; }
    std::unique_ptr<CCode> RemoveOpenCode(CCode* code) override {
        for (auto it = open.begin(); it != open.end(); ++it)
            if (it->get() == code) {
                // Ownership is moved out before the erase, which would otherwise destroy the code
                // the caller is closing.
                std::unique_ptr<CCode> out = std::move(*it);
                open.erase(it);
                // The current code changes only if it is the one removed; the last one still open
                // then takes its place, or null if none is left.
                if (current == code) current = open.empty() ? nullptr : open.back().get();
                return out;
            }
        return nullptr;
    }
    const CShapeRecordDesc* FindShapeTable(std::string_view name) const override {
        for (const auto& t : tables)
            if (t->m_strName == name) return t.get();
        return nullptr;
    }
    void ReloadCommandBar() override { ++reloads; }
    void InvalidateExtents(const XEntityExtents&) override { ++repaints; }
    // The text is recorded for the test to read, and every message gets the same answer, 1.
    int ShowMessage(const std::string& text, unsigned int) override {
        messages.push_back(text);
        return 1;
    }

    // The reference stays valid as more codes are added, because the vector moves its pointers and
    // not the codes.
    CCode& AddCode(const std::string& name, std::int16_t kind = CCode::kPoint) {
        codes.push_back(std::make_unique<CCode>(name, kind, this));
        return *codes.back();
    }
    // The newest code becomes current; a test that needs another one sets the member itself.
    CCode& Open(const std::string& name, std::int16_t kind = CCode::kPoint) {
        open.push_back(std::make_unique<CCode>(name, kind, this));
        current = open.back().get();
        return *current;
    }
};

// A loading archive over what a storing one wrote, read under the document.
inline platform::Archive Reopen(const platform::Archive& written, TestCodeDocument& doc) {
    platform::Archive in(written.Bytes());
    // Set before anything is read, since objects being loaded may ask the document for its
    // version. The archive keeps only a pointer, so the document must outlive it.
    in.SetDocument(&doc);
    return in;
}
