// One failure of the last run of a rule book: the rule that failed and the
// entity that failed it, or no entity when the rule's selection picked
// nothing. Neither is owned: the book that holds the results empties them
// before either can go away.
#pragma once

class CRegle;
class XEntity;

class CResultVerif {
public:
    CResultVerif(CRegle* rule, const XEntity* entity) : m_pRegle(rule), m_pEntity(entity) {}

    CRegle* m_pRegle = nullptr;
    const XEntity* m_pEntity = nullptr;
};
