#include "document/CDrawItem.h"

#include "document/DocumentMessages.h"
#include "entities/CDrawOleObj.h"
#include "settings/Texts.h"

#include <memory>

bool InsertEmbeddedObject(CKestDoc& document, const XEntityExtents& box, const std::string& server) {
    auto entity = std::make_unique<CDrawOleObj>(box);
    CDrawItem item(&document, entity.get());
    entity->m_pItem = &item;
    // With no server to make the object, the entity and its item go again
    // and the document is left as it was.
    const bool created = item.CreateFromServer(server);
    if (!created) kst::document::TellUser(GetString(1346), kst::document::kIconError);
    return created;
}
