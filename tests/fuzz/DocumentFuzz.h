// The document the site targets read into: one for the run, emptied before
// each input as a failed read empties it, since building a document reads
// the settings store and would be most of the time of a run. Neither it nor
// its application is ever destroyed: the texts they would use on the way
// out are gone by then.
#pragma once

#include "document/CKestDoc.h"
#include "tests/document/FakeAppServices.h"

inline CKestDoc& EmptiedDocument() {
    static FakeAppServices& app = *new FakeAppServices;
    static CKestDoc& doc = *new CKestDoc;
    app.messages.clear();
    app.types.clear();
    app.status.clear();
    doc.DeleteContents();
    doc.m_header = CHeader();
    return doc;
}
