// The drawing's own clipboard format: the selected drawing entities as one
// object list in the archive form, each entity in its own archive form,
// followed by the name of each entity's layer so that a paste into another
// site puts them on layers of the same names.
//
// The bytes come back from the clipboard, where any program may have put
// anything under the format's name: they are read with the bounded archive,
// as entities only, into a list of their own, and handed out only when the
// whole data was read; otherwise nothing is.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class XEntity;

class XEntityClipboard {
public:
    static constexpr const char* kFormatName = "Vadirevudaz Ivo";
    // The format's id, registered on first use.
    static std::uint16_t FormatId();

    static std::string Write(CKestDoc& doc, const std::vector<XEntity*>& entities);
    // False, with out empty and the reason in error, for data that is not a
    // whole list of drawing entities. The entities read are not filed: they
    // name the document's layers (a missing one is added) and belong to the
    // caller.
    static bool Read(const std::string& bytes, CKestDoc& doc, std::vector<std::unique_ptr<XEntity>>& out,
                     std::string& error);
};
