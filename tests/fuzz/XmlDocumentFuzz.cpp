// The lenient XML reader over any bytes: the tree is read, walked by every
// search and freed; the same bytes go through the Base64 decoder, and what it
// decodes must come back unchanged through a coding and a decoding.
#include "settings/XBase64.h"
#include "settings/XmlDocument.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that the sanitizer sees any
    // read past the end.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    if (size) std::memcpy(bytes.get(), data, size);
    const std::string_view text(bytes.get(), size);
    {
        XmlDocument doc;
        doc.DetectEncoding(text.substr(0, 4));
        doc.ParseText(text);
        doc.FindValue("status");
        doc.FindAttributeValue("result", "place_id");
        doc.GetRoot()->FindAttributeByName("lat", true);
        // Every node and attribute once, through the cursors.
        std::vector<XmlNode*> walk{doc.GetRoot()};
        while (!walk.empty()) {
            XmlNode* node = walk.back();
            walk.pop_back();
            while (const XmlAttribute* a = node->GetNextAttribute())
                if (!a->GetName()) __builtin_trap();
            while (XmlNode* child = node->GetNextChild()) {
                if (child->GetParent() != node) __builtin_trap();
                walk.push_back(child);
            }
        }
    }
    XBase64 coder;
    std::size_t count = 0;
    const std::string zeroTerminated(text.substr(0, text.find('\0')));
    const std::uint8_t* decoded = coder.Decode(zeroTerminated.c_str(), &count);
    if (count) {
        const std::vector<std::uint8_t> copy(decoded, decoded + count);
        const std::string coded = coder.Encode(copy.data(), copy.size());
        std::size_t again = 0;
        const std::uint8_t* back = coder.Decode(coded.c_str(), &again);
        if (again != count || std::memcmp(back, copy.data(), count) != 0) __builtin_trap();
    }
    return 0;
}
