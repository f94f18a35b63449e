// The parts of the survey document, reached from a `CKestDoc*` without its
// whole header.
//
// Most windows and tools are handed the document by an accessor that knows
// only the whole class (the current document, a view's, a tool's), yet use
// one part of it. Converting here, in one source that sees the whole class,
// lets them include the part they use. Each answers null for null.
#pragma once

class CKestDoc;
class CMultimediaDocument;
class CReseauDocument;
class CShapeAttributeLists;
class XCaseDocument;
class XDocCadastre;
class XDocCodedEdits;
class XDocCodification;
class XDocDisplay;
class XDocDrawing;
class XDocFieldBook;
class XDocLinks;
class XDocSelection;
class XDocSite;

XDocDrawing* DrawingOf(CKestDoc* doc);
XDocFieldBook* FieldBookOf(CKestDoc* doc);
XDocCodification* CodificationOf(CKestDoc* doc);
XDocLinks* LinksOf(CKestDoc* doc);
XDocCadastre* CadastreOf(CKestDoc* doc);
XDocSelection* SelectionOf(CKestDoc* doc);
XDocCodedEdits* CodedEditsOf(CKestDoc* doc);
CReseauDocument* NetworksOf(CKestDoc* doc);
CMultimediaDocument* MediaOf(CKestDoc* doc);
CShapeAttributeLists* ShapeAttributesOf(CKestDoc* doc);
XCaseDocument* SheetsOf(CKestDoc* doc);
XDocDisplay* DisplayOf(CKestDoc* doc);
XDocSite* SiteOf(CKestDoc* doc);

// The same parts of a document that is only read.
const XDocDrawing* DrawingOf(const CKestDoc* doc);
const XDocFieldBook* FieldBookOf(const CKestDoc* doc);
const XDocCodification* CodificationOf(const CKestDoc* doc);
const XDocLinks* LinksOf(const CKestDoc* doc);
const XDocCadastre* CadastreOf(const CKestDoc* doc);
const CReseauDocument* NetworksOf(const CKestDoc* doc);
const CMultimediaDocument* MediaOf(const CKestDoc* doc);
const XDocDisplay* DisplayOf(const CKestDoc* doc);

// The document the application has in front, null when none is open.
CKestDoc* CurrentKestDoc();
