#include "document/XEntityClipboard.h"

#include "compute/CStationDocument.h"
#include "document/XClipboardFormats.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"

#include <cstdint>
#include <exception>

std::uint16_t XEntityClipboard::FormatId() {
    return XClipboardFormats::RegisterFormat(kFormatName);
}

std::string XEntityClipboard::Write(CKestDoc& doc, const std::vector<XEntity*>& entities) {
    platform::Archive ar;
    ar.SetDocument(FieldBookOf(&doc));
    ar.WriteCount(entities.size());
    for (const XEntity* e : entities)
        ar.WriteObject(e);
    ar.WriteCount(entities.size());
    for (const XEntity* e : entities)
        ar.WriteString(e->m_pLayer ? e->m_pLayer->GetLayerName() : std::string());
    return ar.Bytes();
}

bool XEntityClipboard::Read(const std::string& bytes, CKestDoc& doc,
                            std::vector<std::unique_ptr<XEntity>>& out, std::string& error) {
    XDocDrawing& drawing = *DrawingOf(&doc);
    out.clear();
    std::vector<std::unique_ptr<XEntity>> read;
    try {
        platform::Archive ar(bytes);
        ar.SetDocument(FieldBookOf(&doc));
        ar.ReadObjectArray(read);
        std::vector<std::string> layers;
        if (ar.Remaining() != 0) {
            const std::size_t count = ar.ReadCount(1);
            if (count != read.size())
                throw platform::ArchiveError(platform::ArchiveCause::Generic, "calques en désaccord");
            for (std::size_t i = 0; i < count; ++i)
                layers.push_back(ar.ReadString());
        }
        if (ar.Remaining() != 0)
            throw platform::ArchiveError(platform::ArchiveCause::Generic, "données en trop");
        for (const auto& e : read)
            if (!e) throw platform::ArchiveError(platform::ArchiveCause::Generic, "entité absente");
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (layers[i].empty()) continue;
            XLayer* layer = dynamic_cast<XLayer*>(drawing.FindLayerByName(layers[i]));
            if (!layer) layer = drawing.AddLayer(layers[i]);
            if (layer) read[i]->SetLayer(layer);
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    out = std::move(read);
    return true;
}
