/*
 * Carries changes made to a drawing element back into the bound entity by reading it again, and
 * cuts the binding once the element is erased or goes away.
 */
#include "entities/XEntityDgnReactor.h"

#include "entities/XEntity.h"

using platform::drawing::DgElement;

void XEntityDgnReactor::Erased(const DgElement* element, bool erasing) {
    if (!erasing) return;
    const_cast<DgElement*>(element)->RemoveReactor(this);
    m_pEntity->DetachOdaObject();
    m_pEntity->MarkBackgroundMap();
}

void XEntityDgnReactor::ModifiedGraphics(const DgElement* element) {
    // An erased element has nothing left to read, so it is unbound here as in Erased.
    if (element->IsErased()) {
        const_cast<DgElement*>(element)->RemoveReactor(this);
        m_pEntity->DetachOdaObject();
    } else if (!(m_pEntity->m_pParent && m_pEntity->m_pParent->IsCodeLineOrSymbol())) {
        // Entities without a parent follow their element too, as on the DWG side.
        m_pEntity->ReadDgn(element->ElementId());
    }
    m_pEntity->MarkBackgroundMap();
}

void XEntityDgnReactor::ModifyUndone(const DgElement* element) {
    if (!element->IsErased()) m_pEntity->ReadDgn(element->ElementId());
}

void XEntityDgnReactor::Goodbye(const DgElement* element) {
    // The ids are compared so that an entity since bound to another element keeps that binding.
    if (element && m_pEntity->DgnId() == element->ElementId()) m_pEntity->SetDgnId({});
}
