// Owners of long-lived references to entities (a rule book's results) that
// must forget an entity when it is destroyed, whatever window is open. Unlike
// the single destroy listener of XEntity, any number of observers may be
// registered and removed in any order.
#pragma once

class XEntity;

using XEntityDestroyObserver = void (*)(const XEntity* entity, void* context);

// Called from the entity's destructor: only the address may be compared.
void AddEntityDestroyObserver(XEntityDestroyObserver observer, void* context);
void RemoveEntityDestroyObserver(XEntityDestroyObserver observer, void* context);
