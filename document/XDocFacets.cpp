/*
 * Turns a whole document pointer into a pointer to one of its base classes by implicit conversion,
 * and fetches the current document from the application services. The conversions compile only
 * where CKestDoc is a complete type, and the compiler then applies any address offset of the base.
 */
#include "document/XDocFacets.h"

#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "document/XDocCalibration.h"

XDocDrawing* DrawingOf(CKestDoc* doc) { return doc; }
XDocFieldBook* FieldBookOf(CKestDoc* doc) { return doc; }
XDocCodification* CodificationOf(CKestDoc* doc) { return doc; }
XDocLinks* LinksOf(CKestDoc* doc) { return doc; }
XDocCadastre* CadastreOf(CKestDoc* doc) { return doc; }
XDocSelection* SelectionOf(CKestDoc* doc) { return doc; }
XDocCodedEdits* CodedEditsOf(CKestDoc* doc) { return doc; }
CReseauDocument* NetworksOf(CKestDoc* doc) { return doc; }
CMultimediaDocument* MediaOf(CKestDoc* doc) { return doc; }
CShapeAttributeLists* ShapeAttributesOf(CKestDoc* doc) { return doc; }
XCaseDocument* SheetsOf(CKestDoc* doc) { return doc; }
XDocCalibration* CalibrationOf(CKestDoc* doc) { return doc; }
XDocDisplay* DisplayOf(CKestDoc* doc) { return doc; }
XDocSite* SiteOf(CKestDoc* doc) { return doc; }

// Overload resolution picks these for a const document, so constness carries over to the part; a
// part without a const overload here cannot be reached from one.
const XDocDrawing* DrawingOf(const CKestDoc* doc) { return doc; }
const XDocFieldBook* FieldBookOf(const CKestDoc* doc) { return doc; }
const XDocCodification* CodificationOf(const CKestDoc* doc) { return doc; }
const XDocLinks* LinksOf(const CKestDoc* doc) { return doc; }
const XDocCadastre* CadastreOf(const CKestDoc* doc) { return doc; }
const CReseauDocument* NetworksOf(const CKestDoc* doc) { return doc; }
const CMultimediaDocument* MediaOf(const CKestDoc* doc) { return doc; }
const XDocDisplay* DisplayOf(const CKestDoc* doc) { return doc; }

CKestDoc* CurrentKestDoc() {
    XAppServices* services = GetAppServices();
    // Null also when no application services exist; the result can go straight into the
    // conversions above, which keep null as null.
    return services != nullptr ? services->GetCurrentDocument() : nullptr;
}
