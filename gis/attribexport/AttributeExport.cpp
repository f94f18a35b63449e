/*
 * Turns drawing entities into delimited text lines and writes them to a file. The Export functions
 * build the whole text in memory first, and write only when the build was not cancelled. For an
 * entity, a Writer finds the definition line by block name or by MULTIMEDIA, gathers the linked
 * records in a BoundRecords, binds them to a formula context and appends the values of the line's
 * elements. Binding must come before the first formula is evaluated; a record that was not found
 * is replaced by one from a shared set of blanks.
 */
#include "gis/attribexport/AttributeExport.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "fieldbook/CVisee.h"
#include "gis/attribexport/CExportAttributsFormat.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/FieldFormula.h"
#include "settings/XFormuleContext.h"

namespace {

// The records that stand for those not found, made once and kept for the
// program's life (no destruction order to get wrong).
struct BlankRecords {
    CVisee visee;
    CStationVavo station;
    CCodeVertex vertex;
    // The typed null selects the constructor that takes a document; this blank code belongs to
    // none.
    CCode code{static_cast<XCodeDocument*>(nullptr)};
    CDeport deport;
    XMultimedia multimedia;
    XInsert insert;
    XCode object;
};

// The set is built on the first call and shared by all lines, so nothing reached from a formula
// may change it: a value stored in a blank would show up in later lines that lack the real record.
BlankRecords& Blanks() {
    static BlankRecords* const blanks = new BlankRecords;
    return *blanks;
}

// What one exported object is linked to; null for what was not found.
struct BoundRecords {
    // The reference whose line is written. For a member of an anonymous block this is the inner
    // reference, while the node is searched through the outer one.
    XInsert* insert = nullptr;
    CVisee* visee = nullptr;
    CStationVavo* station = nullptr;
    CCodeVertex* vertex = nullptr;
    CCode* code = nullptr;
    XMultimedia* multimedia = nullptr;
    CDeport* deport = nullptr;
    XCode* object = nullptr;
};

// An observation without a document, or with one of another kind, gives null, since dynamic_cast
// lets null through.
CStationVavo* StationOf(const CVisee& visee) {
    auto* stations = dynamic_cast<CStationDocument*>(visee.GetDocument());
    return stations ? stations->FindStation(visee.m_strStation) : nullptr;
}

XMultimedia* FirstMultimediaOf(const CVisee& visee) {
    for (CViseeMultimediaLink* link : visee.GetMultimedia())
        if (auto* multimedia = dynamic_cast<XMultimedia*>(link)) {
            // Done before the object is handed out, so before any formula reads it;
            // ExportMultimedia keeps the same order.
            multimedia->ListMultimediaFiles();
            return multimedia;
        }
    return nullptr;
}

// The station and multimedia object of the observation, kept when it has none.
void TakeObservation(BoundRecords& records, CVisee* visee) {
    records.visee = visee;
    // A null observation has already been stored at this point, so a caller that wants to keep an
    // earlier one must test for null itself, as the alignment case below does.
    if (!visee) return;
    if (CStationVavo* station = StationOf(*visee)) records.station = station;
    if (XMultimedia* multimedia = FirstMultimediaOf(*visee)) records.multimedia = multimedia;
}

// Finds the node of owner that carries linked and, from it, the observation, station and
// multimedia object. linked differs from insert when insert lies inside an anonymous block.
// Without an owner, or with one of another type, only insert is bound. Node numbers start at 1.
void BindForReference(BoundRecords& records, XInsert* insert, XCode* owner, const XEntity* linked) {
    records.insert = insert;
    if (!owner) return;
    const int count = owner->GetNodeCount();
    if (dynamic_cast<XSymbole*>(owner)) {
        CCodeVertex* node = nullptr;
        for (int n = 1; n <= count && !node; ++n)
            if (CCodeVertex* v = owner->GetVertexAt(n); v && v->GetSymbolInsert() == linked) node = v;
        // A symbol reference that no node claims falls back on the first node, so that its line
        // can still show an observation.
        if (!node) node = owner->GetVertexAt(1);
        records.vertex = node;
        if (node) TakeObservation(records, node->GetVisee());
    } else if (dynamic_cast<XAlignement*>(owner)) {
        // There is no early exit: among several matching nodes the last gives the vertex, and the
        // last one with an observation gives the observation. If nodes 2 and 5 match and only 2 is
        // observed, the vertex is 5 and the observation that of 2. Without a match both stay null.
        for (int n = 1; n <= count; ++n) {
            CCodeVertex* node = owner->GetVertexAt(n);
            if (!node || node->GetSymbolInsert() != linked) continue;
            records.vertex = node;
            if (CVisee* visee = node->GetVisee()) TakeObservation(records, visee);
        }
    } else if (dynamic_cast<XCodePoint*>(owner)) {
        records.vertex = owner->GetVertexAt(1);
        if (records.vertex) TakeObservation(records, records.vertex->GetVisee());
    } else {
        return;
    }
    records.object = owner;
    records.code = owner->GetCCode();
    if (records.code) records.deport = records.code->GetDeport(0);
}

// The strings are the keys by which formulas reach the records. Each key gets a non-null record,
// so a formula on something that was not found reads default values instead of following a null
// pointer.
void BindContext(XFormuleContext& context, const BoundRecords& r) {
    BlankRecords& blank = Blanks();
    XDico& dico = context.m_dico;
    dico.SetCategory("SYMBOLE", r.insert ? r.insert : &blank.insert);
    dico.SetCategory("VISEE", r.visee ? r.visee : &blank.visee);
    dico.SetCategory("STATION", r.station ? r.station : &blank.station);
    dico.SetCategory("CVERTEX", r.vertex ? r.vertex : &blank.vertex);
    dico.SetCategory("CODE", r.code ? r.code : &blank.code);
    dico.SetCategory("MULTIMEDIA", r.multimedia ? r.multimedia : &blank.multimedia);
    dico.SetCategory("DEPORT", r.deport ? r.deport : &blank.deport);
    dico.SetCategory("OBJET", r.object ? r.object : &blank.object);
}

// The first character decides. Other elements are read as block.attribute by ExportReference and
// passed over by ExportMultimedia.
bool IsFormula(const std::string& element) {
    return !element.empty() && (element[0] == '=' || element[0] == '?');
}

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Appends lines to a text owned by the caller. It keeps references to the format and the text and
// copies the separator once, so both must outlive it and the format must not change meanwhile.
class Writer {
public:
    Writer(const CExportAttributsFormat& format, const XEntityDocument* document, std::string& text)
        : m_format(format), m_document(document), m_text(text), m_separator(format.GetSeparator()) {}

    // insert gives the block name, layer and attributes; owner and linked serve only to find the
    // records. No line is written when the definition has none for the block or the layer filter
    // refuses the reference.
    void ExportReference(XInsert* insert, XCode* owner, const XEntity* linked) {
        const CLigneDef* line = m_format.FindLigne(insert->m_blockName);
        if (!line) return;
        std::string block, layer;
        // front() is valid because FindLigne skips lines without texts. Text 0 is the key, which
        // is why the loop over the values starts at 1.
        CLigneDef::SplitKey(line->m_arrTexts.front(), block, layer);
        if (!layer.empty() && !LayerMatches(*insert, layer)) return;
        BoundRecords records;
        BindForReference(records, insert, owner, linked);
        const CCodeVertex* node = records.vertex;
        // Formula parameters come from the bound node; without a node the context gets a null
        // pointer with count 0.
        XFormuleContext context(node ? node->m_nParam.data() : nullptr,
                                node ? static_cast<std::uint32_t>(node->m_nNbParam) : 0, Scale());
        BindContext(context, records);
        const std::size_t n = line->m_arrTexts.size();
        for (std::size_t i = 1; i < n; ++i) {
            const std::string& element = line->m_arrTexts[i];
            if (IsFormula(element)) {
                // The flag puts a separator after a value unless its element is the last. With
                // four texts, a key and three values, i = 1 and 2 ask for one and i = 3 does not.
                AppendValue(Evaluate(context, element), i + 1 < n);
                continue;
            }
            // For a reference to block PIPE, the element PIPE.DIAM has its dot at 4; the 4
            // characters before it must equal the block name exactly, and DIAM is the attribute
            // looked up.
            const std::size_t dot = element.find('.');
            if (dot == std::string::npos || dot == 0) continue;
            if (element.compare(0, dot, insert->m_blockName) != 0) continue;
            if (const XAttrib* attribute = insert->FindAttribute(std::string_view(element).substr(dot + 1)))
                AppendValue(attribute->m_text, i + 1 < n);
        }
        m_text += "\r\n";
    }

    // No node or coded object is involved here, so the context has no parameters and the symbol,
    // vertex, code, deport and object categories are blank. The observation comes from the
    // multimedia object and the station from that observation.
    void ExportMultimedia(XMultimedia& multimedia) {
        multimedia.ListMultimediaFiles();
        const CLigneDef* line = m_format.FindLigne("MULTIMEDIA");
        if (!line) return;
        BoundRecords records;
        records.multimedia = &multimedia;
        records.visee = multimedia.GetVisee();
        if (records.visee) records.station = StationOf(*records.visee);
        XFormuleContext context(nullptr, 0, Scale());
        BindContext(context, records);
        const std::size_t n = line->m_arrTexts.size();
        for (std::size_t i = 1; i < n; ++i)
            if (IsFormula(line->m_arrTexts[i]))
                AppendValue(Evaluate(context, line->m_arrTexts[i]), i + 1 < n);
        m_text += "\r\n";
    }

    void Visit(XEntity* entity) {
        if (auto* insert = dynamic_cast<XInsert*>(entity)) {
            // A parent that is null or no coded object gives a null owner, and the line is then
            // written with the insert as its only real record.
            ExportReference(insert, dynamic_cast<XCode*>(insert->m_pParent), insert);
            return;
        }
        auto* code = dynamic_cast<XCode*>(entity);
        // These are the three types BindForReference can bind; a type added to one place must be
        // added to the other.
        if (!code || !(dynamic_cast<XSymbole*>(code) || dynamic_cast<XAlignement*>(code) ||
                       dynamic_cast<XCodePoint*>(code)))
            return;
        for (XEntity* graphic : code->GetGraphics()) {
            auto* insert = dynamic_cast<XInsert*>(graphic);
            if (!insert) continue;
            // A leading * marks an anonymous block, so the references inside it are exported in
            // its place, one level down. The outer insert stays the linked one because it is what
            // the nodes are compared with. Without a document or a block of that name nothing is
            // written.
            if (!insert->m_blockName.empty() && insert->m_blockName.front() == '*') {
                XBlock* block = m_document ? m_document->FindBlock(insert->m_blockName) : nullptr;
                if (!block) continue;
                for (XEntity* member : block->GetEntities())
                    if (auto* inner = dynamic_cast<XInsert*>(member)) ExportReference(inner, code, insert);
                continue;
            }
            ExportReference(insert, code, insert);
        }
    }

private:
    double Scale() const { return m_document ? m_document->GetScaleDenominator() : 1.0; }

    // A named layer filters only when the drawing has it.
    bool LayerMatches(const XInsert& insert, const std::string& layer) const {
        // Trailing spaces and tabs do not count on either side of the comparison; the lookup tries
        // the name both trimmed and as given.
        const std::string wanted = TrimRight(layer);
        if (!m_document || (!m_document->FindLayerByName(wanted) && !m_document->FindLayerByName(layer)))
            return true;
        return insert.m_pLayer && TrimRight(insert.m_pLayer->GetLayerName()) == wanted;
    }

    // One context serves all the elements of a line, so it is reset before each formula. The reset
    // has to leave the bound categories in place, since BindContext runs once per line. value
    // starts empty, so a formula that sets nothing gives an empty column.
    static std::string Evaluate(XFormuleContext& context, const std::string& element) {
        std::string value;
        bool shapeFieldUsed = false;
        context.Reset();
        EvaluateFieldFormula(context, element, value, shapeFieldUsed);
        return value;
    }

    void AppendValue(const std::string& value, bool more) {
        m_text += QuoteExportValue(m_format, value);
        if (more) m_text += m_separator;
    }

    const CExportAttributsFormat& m_format;
    const XEntityDocument* m_document;
    std::string& m_text;
    const std::string m_separator;
};

// For 600 entities the callback hears 256, 512 and 600; the test against total makes sure that the
// end is reported. Without a callback the work goes on.
bool Report(const XAttributExportProgress& progress, std::size_t done, std::size_t total) {
    // Every 256 entities: the callers' progress bars need no finer step.
    if (!progress || (done % 256 != 0 && done != total)) return true;
    return progress(done, total);
}

} // namespace

// With separator ; and no delimiter defined, a;b becomes "a;b" and 5" becomes "5""", while plain
// text comes back unchanged.
std::string QuoteExportValue(const CExportAttributsFormat& format, const std::string& value) {
    const std::string delimiter = format.m_strDelimiter.empty() ? std::string("\"") : format.m_strDelimiter;
    const std::string separator = format.GetSeparator();
    // An empty separator has to be excluded, because find would report it in every value and all
    // of them would be quoted.
    const bool quote = (!separator.empty() && value.find(separator) != std::string::npos) ||
                       value.find(delimiter) != std::string::npos ||
                       value.find_first_of("\r\n") != std::string::npos;
    if (!quote) return value;
    std::string quoted = delimiter;
    // Copies the stretches between delimiters and doubles each delimiter. The loop advances
    // because the delimiter cannot be empty here, and pos can at most equal the value's length,
    // which append accepts.
    for (std::size_t pos = 0;;) {
        const std::size_t next = value.find(delimiter, pos);
        if (next == std::string::npos) {
            quoted.append(value, pos);
            break;
        }
        quoted.append(value, pos, next - pos);
        quoted += delimiter + delimiter;
        pos = next + delimiter.size();
    }
    return quoted + delimiter;
}

// Lines are added after whatever text already holds. Null entities are skipped but still counted
// in the progress.
bool BuildBlockAttributesText(const CExportAttributsFormat& format, const std::vector<XEntity*>& entities,
                              const XEntityDocument* document, std::string& text,
                              const XAttributExportProgress& progress) {
    Writer writer(format, document, text);
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (entities[i]) writer.Visit(entities[i]);
        if (!Report(progress, i + 1, entities.size())) return false;
    }
    return true;
}

bool BuildMultimediaAttributesText(const CExportAttributsFormat& format,
                                   const std::vector<XEntity*>& entities, const XEntityDocument* document,
                                   std::string& text, const XAttributExportProgress& progress) {
    Writer writer(format, document, text);
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (auto* multimedia = dynamic_cast<XMultimedia*>(entities[i])) writer.ExportMultimedia(*multimedia);
        if (!Report(progress, i + 1, entities.size())) return false;
    }
    return true;
}

// The text is UTF-8 up to this point and is converted only for the file. error may be null and is
// left alone on success.
bool WriteAttributeExportFile(const std::filesystem::path& file, const std::string& text,
                              std::string* error) {
    if (platform::WriteFileReplacing(file, platform::text::ToCp1252(text))) return true;
    if (error) *error = "Impossible de créer le fichier " + file.string();
    return false;
}

bool ExportBlockAttributes(const CExportAttributsFormat& format, const std::vector<XEntity*>& entities,
                           const XEntityDocument* document, const std::filesystem::path& file,
                           std::string* error, const XAttributExportProgress& progress) {
    std::string text;
    // A cancelled build returns before the file is touched and without setting error, which is how
    // a caller can tell it from a failed write. A build that found nothing to export still goes on
    // to write its empty text.
    if (!BuildBlockAttributesText(format, entities, document, text, progress)) return false;
    return WriteAttributeExportFile(file, text, error);
}

bool ExportMultimediaAttributes(const CExportAttributsFormat& format, const std::vector<XEntity*>& entities,
                                const XEntityDocument* document, const std::filesystem::path& file,
                                std::string* error, const XAttributExportProgress& progress) {
    std::string text;
    if (!BuildMultimediaAttributesText(format, entities, document, text, progress)) return false;
    return WriteAttributeExportFile(file, text, error);
}
