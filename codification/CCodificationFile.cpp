/*
 * Turns the bytes of a codification file into a set of owned objects, and the document's objects
 * back into bytes. Reading takes the version first, because the presence of most arrays and the
 * layout inside the records depend on it. The records then see the document through a temporary
 * view that reports the file's version. After a complete read the codes are attached to the real
 * document and old field values are given their names. Writing has a single layout, whose order
 * must stay in step with the reading order.
 */
#include "codification/CCodificationFile.h"

#include "codification/CGmlDirectory.h"
#include "platform/archive/Archive.h"

#include <exception>
#include <utility>

namespace {

// The document as the records see it while a file is read: the file's
// version, a codification being read, everything else the document's.
class ReadingDocument : public XCodeDocument {
public:
    ReadingDocument(XCodeDocument& document, std::uint16_t version) : m_doc(document), m_version(version) {}

    std::uint16_t GetCodificationVersion() const override { return m_version; }
    bool IsReadingCodification() const override { return true; }
    std::uint16_t GetSiteFileVersion() const override { return m_doc.GetSiteFileVersion(); }
    // Look-ups go to the codes the document already holds, not to those being read.
    CCode* FindCode(std::string_view name) const override { return m_doc.FindCode(name); }
    std::size_t GetCodeCount() const override { return m_doc.GetCodeCount(); }
    CCode* GetCodeAt(std::size_t index) const override { return m_doc.GetCodeAt(index); }
    bool GetBlockAttributeDefinitions(const std::string& block,
                                      std::vector<std::pair<std::string, std::string>>& defs) const override {
        return m_doc.GetBlockAttributeDefinitions(block, defs);
    }
    CStyleAttribut* FindCodeStyle(std::string_view name) const override { return m_doc.FindCodeStyle(name); }
    std::uint32_t GetGenerationFlags() const override { return m_doc.GetGenerationFlags(); }
    bool IsDwgMode() const override { return m_doc.IsDwgMode(); }
    double RadianToAngleUnit(double radian) const override { return m_doc.RadianToAngleUnit(radian); }
    int ShowMessage(const std::string& text, unsigned int type) override {
        return m_doc.ShowMessage(text, type);
    }

private:
    XCodeDocument& m_doc;
    std::uint16_t m_version;
};

// Later loops use the entries without a null test, as in code->SetDocument, so empty ones must go
// first.
template <class T> void DropNulls(std::vector<std::unique_ptr<T>>& items) {
    std::erase_if(items, [](const std::unique_ptr<T>& item) { return !item; });
}

// The count is what a reader relies on to know how many objects follow, so it covers the whole
// list, one WriteObject per entry.
template <class T> void WritePointers(platform::Archive& ar, const std::vector<const T*>& items) {
    ar.WriteCount(items.size());
    for (const T* item : items)
        ar.WriteObject(item);
}

// The arrays stand in the file one after another without markers. A wrong version limit here would
// make everything after it be read from the wrong place.
void ReadContents(platform::Archive& ar, CCodificationContents& out) {
    const int v = out.m_nVersion;
    out.m_nEchelleReference = ar.ReadI16();
    if (v >= 29) ar.ReadObjectArray(out.m_arrStyles);
    ar.ReadObjectArray(out.m_arrCodes);
    if (v >= 24) ar.ReadObjectArray(out.m_arrDirectory);
    // Still has to be consumed in these versions, since the variables come right after it.
    if (v >= 27 && v <= 33) ar.SkipObjectArray<CGmlFeatureCollectionDesc>(); // an obsolete GIS description
    if (v >= 28) ar.ReadObjectArray(out.m_arrVariables);
    if (v >= 32) {
        std::vector<std::unique_ptr<platform::Serializable>> rules;
        ar.ReadObjectArray(rules);
        // An array led by another class is not one of rules at all.
        const bool ofRules = !rules.empty() && dynamic_cast<CShapeToObjectRule*>(rules.front().get());
        // Ownership moves to out once the cast has proved the type. A null or foreign entry fails
        // the cast and goes to the archive, which is why m_arrRules needs no DropNulls below.
        for (auto& item : rules)
            if (ofRules && dynamic_cast<CShapeToObjectRule*>(item.get()))
                out.m_arrRules.emplace_back(static_cast<CShapeToObjectRule*>(item.release()));
            else
                ar.Keep(std::move(item));
    }
    DropNulls(out.m_arrStyles);
    DropNulls(out.m_arrCodes);
    DropNulls(out.m_arrDirectory);
    DropNulls(out.m_arrVariables);
}

} // namespace

CodificationReadResult ReadCodification(std::string bytes, XCodeDocument& document,
                                        CCodificationContents& out) {
    // An emptied result carries the current version number, not 0, so HasStyles and its like do
    // not tell whether a read succeeded.
    out = CCodificationContents{};
    platform::Archive ar(std::move(bytes));
    try {
        out.m_nVersion = ar.ReadU16();
    } catch (const platform::ArchiveError&) {
        return CodificationReadResult::Damaged;
    }
    // Checked before anything else is read, because the layout of an unknown version cannot be
    // followed.
    if (out.m_nVersion == 0 || out.m_nVersion > XCodeDocument::kCodificationVersion) {
        out = CCodificationContents{};
        return CodificationReadResult::UnknownVersion;
    }
    ReadingDocument reading(document, out.m_nVersion);
    ar.SetDocument(&reading);
    ar.SetFileVersion(out.m_nVersion);
    try {
        // Whatever a record throws halfway ends here, and the partly filled contents are
        // discarded.
        ReadContents(ar, out);
    } catch (const std::exception&) {
        out = CCodificationContents{};
        return CodificationReadResult::Damaged;
    }
    // The codes were read under the reading view of the document.
    for (const auto& code : out.m_arrCodes)
        code->SetDocument(&document);
    if (out.m_nVersion <= 28) NameOldFieldValues(out.m_arrCodes, out.m_arrDirectory);
    return CodificationReadResult::Read;
}

std::string WriteCodification(const CCodificationSource& source) {
    platform::Archive ar;
    // This tells the records which version they are written for; the next line puts the number
    // into the file itself.
    ar.SetFileVersion(XCodeDocument::kCodificationVersion);
    ar.WriteU16(XCodeDocument::kCodificationVersion);
    ar.WriteI16(source.m_nEchelleReference);
    WritePointers(ar, source.m_arrStyles);
    WritePointers(ar, source.m_arrCodes);
    WritePointers(ar, source.m_arrDirectory);
    WritePointers(ar, source.m_arrVariables);
    WritePointers(ar, source.m_arrRules);
    return ar.Bytes();
}

// With table fields NUM and TYPE, the values 12 and A become NUM:12 and TYPE:A.
void NameOldFieldValues(std::vector<std::unique_ptr<CCode>>& codes,
                        const std::vector<std::unique_ptr<CShapeRecordDesc>>& directory) {
    for (const auto& code : codes) {
        if (code->m_strTable.empty() || code->m_arrChamps.empty()) continue;
        // A colon in the first value marks a list already named, so a second call does not add the
        // names twice.
        if (code->m_arrChamps.front().find(':') != std::string::npos) continue;
        const CShapeRecordDesc* table = nullptr;
        for (const auto& t : directory)
            if (t->m_strName == code->m_strTable) {
                table = t.get();
                break;
            }
        // Without its table the code keeps its values unnamed.
        if (!table) continue;
        std::vector<std::string> named;
        // Stops at the shorter list: three values against two fields give two entries.
        for (std::size_t i = 0; i < table->m_arrAttributes.size() && i < code->m_arrChamps.size(); ++i)
            named.push_back(table->m_arrAttributes[i]->m_strName + ":" + code->m_arrChamps[i]);
        code->m_arrChamps = std::move(named);
    }
}
