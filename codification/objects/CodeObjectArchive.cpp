// The records of coded objects and their nodes in the site file, and the
// relinking of the ties between them once every object has been read.
//
// Identities: a node is named by its rank in the write (CCodeVertex::
// ArchiveScope), an entity by its rank of first mention
// (XEntityArchiveIdentities), so that a site written again names its
// objects by the same numbers. Files of other writers hold whatever their
// writer chose (addresses, on 32 bits before version 57): the reader
// assumes nothing but equality.
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XDeportAssocie.h"
#include "codification/objects/XSymbole.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/XCodeDocument.h"
#include "entities/XEntityArchiveIdentities.h"
#include "entities/XEntityDocument.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <numbers>
#include <unordered_map>

// Turns coded objects, their nodes and their associated offsets into site file records and back,
// then restores the ties between them. Each Serialize holds both directions of one record, so a
// value added to the write needs the same place in the read, behind a version test. A derived
// class runs its base record first, because the graphics and nodes it refers to come from there.
// Reading leaves pivots, references and offsets as pending identities, since they may name
// something read later. RelinkArchivedObjects must then run once over all the objects read, and it
// replaces those identities with pointers.
KST_IMPLEMENT_SERIAL(CCodeVertex, "CCodeVertex", 0)
KST_IMPLEMENT_SERIAL(XCode, "XCode", 0)
KST_IMPLEMENT_SERIAL(XCodePoint, "XCodePoint", 0)
KST_IMPLEMENT_SERIAL(XAlignement, "XAlignement", 0)
KST_IMPLEMENT_SERIAL(XSymbole, "XSymbole", 0)
KST_IMPLEMENT_SERIAL(XDeportAssocie, "XDeportAssocie", 0)

using platform::Archive;
using platform::ArchiveCause;
using platform::ArchiveError;

namespace {

// The site file version (D) and the entity record version (E) of the read.
int SiteVersion(const Archive& ar) {
    // The cast also covers an archive without a document or with one of another type; the version
    // then comes from the archive itself.
    const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
    return doc ? doc->GetHeaderVersion() : ar.FileVersion();
}
int EntityVersion(const Archive& ar) {
    const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
    // Without an entity document the record version is taken as 11, which passes every entity
    // version test below (2 to 5), so the full layout is expected.
    return doc ? doc->GetEntityFormatVersion() : 11;
}

// An identity: 64 bits from version 57, 32 before (zero-extended).
std::uint64_t ReadIdentity(Archive& ar, int version) {
    // The width read here must match the file exactly: four bytes too many or too few would shift
    // every value that follows.
    return version >= 57 ? ar.ReadU64() : ar.ReadU32();
}

void WriteStrings(Archive& ar, const std::vector<std::string>& strings) {
    ar.WriteCount(strings.size());
    for (const std::string& s : strings)
        ar.WriteString(s);
}
std::vector<std::string> ReadStrings(Archive& ar) {
    const std::size_t count = ar.ReadCount(1); // every string takes its length byte
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < count; ++i)
        strings.push_back(ar.ReadString());
    return strings;
}

// "%.2lf" filled with each number in turn; any other text as it stands
// (the table's text is never used as a format).
std::string FillNumbers(std::string text, std::initializer_list<double> numbers) {
    // The search resumes after the inserted value, so a number is never scanned for a placeholder.
    // With "%.2lf, %.2lf" and {1.5, 2} the result is "1.50, 2.00". Surplus numbers are ignored,
    // and surplus placeholders stay in the text.
    std::size_t from = 0;
    for (double n : numbers) {
        const std::size_t at = text.find("%.2lf", from);
        if (at == std::string::npos) break;
        const std::string value = platform::text::Format("%.2lf", n);
        text.replace(at, 5, value);
        from = at + value.size();
    }
    return text;
}

// A message through the document read into (the user's box), else the box.
void Tell(const Archive& ar, const std::string& text) {
    if (XCodeDocument* doc = XCodeDocument::Of(ar))
        doc->ShowMessage(text, kMbIconInformation);
    else
        XShowMessage(kMbIconInformation, text);
}

// Zero stands for no node, and also for a node the current scope has not numbered, so the reader
// ends up with no tie instead of a wrong one. Outside a scope the link key serves as the identity.
std::uint64_t NodeIdentity(const CCodeVertex* node) {
    if (!node) return 0;
    const CCodeVertex::ArchiveScope* scope = CCodeVertex::ArchiveScope::Current();
    return scope ? scope->Of(node) : node->GetLinkId();
}

// One slot per thread, so writes running on different threads do not see each other's numbers. It
// is returned by reference because the scope's constructor and destructor assign to it.
CCodeVertex::ArchiveScope*& CurrentNodeScope() {
    static thread_local CCodeVertex::ArchiveScope* current = nullptr;
    return current;
}

// The graphic read under that identity; none.
XEntity* GraphicOf(const std::unordered_map<std::uint64_t, XEntity*>& graphics, std::uint64_t id) {
    // Zero is refused before the lookup because a graphic may itself have been indexed under
    // identity 0.
    if (id == 0) return nullptr;
    auto it = graphics.find(id);
    return it == graphics.end() ? nullptr : it->second;
}

} // namespace

// --- the node scope of a write ------------------------------------------------

CCodeVertex::ArchiveScope::ArchiveScope() : m_previous(CurrentNodeScope()) {
    // Scopes nest: the new one hides the one before until its destructor puts it back, so they
    // must be destroyed in the reverse order of their creation.
    CurrentNodeScope() = this;
}

CCodeVertex::ArchiveScope::~ArchiveScope() {
    CurrentNodeScope() = m_previous;
}

// The number is the map's size plus one, taken before insertion: the first node gets 1, the next
// 2. A node given twice keeps its first number and uses up no other, and 0 stays free to mean
// none.
void CCodeVertex::ArchiveScope::Number(const CCodeVertex* node) {
    if (node) m_numbers.try_emplace(node, m_numbers.size() + 1);
}

std::uint64_t CCodeVertex::ArchiveScope::Of(const CCodeVertex* node) const {
    auto it = node ? m_numbers.find(node) : m_numbers.end();
    return it == m_numbers.end() ? 0 : it->second;
}

CCodeVertex::ArchiveScope* CCodeVertex::ArchiveScope::Current() {
    return CurrentNodeScope();
}

// --- the node -------------------------------------------------------------------

void CCodeVertex::Serialize(Archive& ar) {
    // Null when the archive's document holds no observations. A write then stores the observation
    // inside the node, and a read can resolve no index.
    auto* observations = dynamic_cast<CViseeDocument*>(ar.GetDocument());
    if (ar.IsStoring()) {
        // The order in the file is not that of the Distances struct: X and S come before P here.
        // The read below follows the same sequence field by field.
        for (double v : {m_dX, m_dY, m_dZ, m_distances.excVisee, m_distances.ajoutDist, m_distances.deltaZ,
                         m_distances.excLigne, m_distances.symetrie, m_distances.prolongement,
                         m_distances.perpendiculaire})
            ar.WriteF64(v);
        ar.WriteI32(m_nLiaison);
        for (std::int32_t p : m_nParam)
            ar.WriteI32(p);
        ar.WriteI32(m_nNbParam);
        // The stored tangent goes out as it is, station orientation included, and is read straight
        // back into the field. Passing it through SetAngleXY on reading would add the orientation
        // a second time.
        ar.WriteF64(m_dAngleXY);
        ar.WriteString(m_strCommentaire);
        // The observations were numbered by their place before the write.
        std::int64_t index = -1;
        // An index is written only if the document's entry at that place is this very observation;
        // a stale identity or an adopted observation falls back to -1. After -1 the observation
        // itself follows in the record, and the node that reads it becomes its owner.
        if (m_pVisee && observations && !m_ownedVisee) {
            const std::int64_t id = m_pVisee->GetIdentity();
            if (id >= 0 && static_cast<std::uint64_t>(id) < observations->GetViseeCount() &&
                observations->GetViseeAt(static_cast<std::size_t>(id)) == m_pVisee)
                index = id;
        }
        ar.WriteI64(index);
        if (index == -1) ar.WriteObject(m_pVisee);
        // The flag is worked out again from the pivot's actual lists at each write, so the value
        // held in memory beforehand does not matter. Without a pivot it is 0, and the list bound
        // here is not searched.
        const auto& subs = m_pPivot ? m_pPivot->m_subVertices : m_subVertices;
        m_nSubNodeOfPivot = m_pPivot && std::find(subs.begin(), subs.end(), this) != subs.end() ? 1 : 0;
        ar.WriteU16(m_nSubNodeOfPivot);
        WriteStrings(ar, m_arrExcludedAssociated);
        ar.WriteU64(NodeIdentity(m_pPivot));
        ar.WriteU64(NodeIdentity(m_pReference));
        // When the option turns label saving off, three zeros are still written, because the
        // reader expects three identities whatever the option.
        const bool withLabels = !observations || observations->GetViseeOptions().m_bEnregistrement != 0;
        for (XEntity* label : m_pLabelText)
            ar.WriteU64(withLabels ? XEntityArchiveIdentities::Written(label) : 0);
        ar.WriteU64(XEntityArchiveIdentities::Written(m_pPointMarker));
        // The node's own identity, which other nodes' pivot and reference fields and the axis
        // vertices are matched against after reading.
        ar.WriteU64(NodeIdentity(this));
        for (double v : {m_dDeplacementRotation, m_dDeplacementX, m_dDeplacementY, m_dDeplacementZ})
            ar.WriteF64(v);
        ar.WriteI32(m_nNonNivele);
        return;
    }

    const int d = SiteVersion(ar);
    m_dX = ar.ReadF64(), m_dY = ar.ReadF64(), m_dZ = ar.ReadF64();
    m_distances.excVisee = ar.ReadF64();
    m_distances.ajoutDist = ar.ReadF64();
    // A field missing from an older file consumes no bytes and keeps the value the node already
    // had, which is 0 for a newly built one.
    if (d >= 38) m_distances.deltaZ = ar.ReadF64();
    m_distances.excLigne = ar.ReadF64();
    m_distances.symetrie = ar.ReadF64();
    m_distances.prolongement = ar.ReadF64();
    m_distances.perpendiculaire = ar.ReadF64();
    m_nLiaison = ar.ReadI32();
    for (std::int32_t& p : m_nParam)
        p = ar.ReadI32();
    m_nNbParam = ar.ReadI32();
    m_dAngleXY = ar.ReadF64();
    m_strCommentaire = ar.ReadString();
    // The 32-bit index is widened with its sign, so an old -1 is still -1 and still announces an
    // observation stored in the record.
    const std::int64_t index = d >= 57 ? ar.ReadI64() : static_cast<std::int64_t>(ar.ReadI32());
    const std::size_t count = observations ? observations->GetViseeCount() : 0;
    if (index >= 0 && static_cast<std::uint64_t>(index) < count) {
        SetVisee(observations->GetViseeAt(static_cast<std::size_t>(index)));
    } else if (index == -1) {
        // A null object here is valid: the node was written without an observation and stays
        // without one.
        if (std::unique_ptr<CVisee> own = ar.ReadObject<CVisee>()) AdoptVisee(std::move(own));
    } else {
        // The index is neither -1 nor within the document's list, for example 120 when there are
        // 100 observations. No object follows such an index, so reading can go on in step. The
        // node gets an observation of its own at its coordinates instead of none.
        Tell(ar, FillNumbers("Erreur de chaînage dans le fichier en coordonnées %.2lf, %.2lf", {m_dX, m_dY}));
        auto substitute = std::make_unique<CVisee>();
        substitute->m_dXpt = m_dX, substitute->m_dYpt = m_dY, substitute->m_dZpt = m_dZ;
        AdoptVisee(std::move(substitute));
    }
    // Files before version 51 do not have the flag, so their nodes are all relinked as plain
    // dependants of their pivots.
    m_nSubNodeOfPivot = d >= 51 ? ar.ReadU16() : 0;
    if (d >= 54) m_arrExcludedAssociated = ReadStrings(ar);
    // These are only numbers for now, as the nodes they name may not have been read yet. The
    // labels and marker are resolved by the owning object's Serialize, the pivot and reference by
    // RelinkArchivedObjects.
    m_nPendingPivot = ReadIdentity(ar, d);
    m_nPendingReference = ReadIdentity(ar, d);
    for (std::uint64_t& label : m_nPendingLabels)
        label = ReadIdentity(ar, d);
    m_nPendingMarker = ReadIdentity(ar, d);
    m_nStoredIdentity = ReadIdentity(ar, d);
    if (d >= 38) {
        m_dDeplacementRotation = ar.ReadF64();
        m_dDeplacementX = ar.ReadF64();
        m_dDeplacementY = ar.ReadF64();
        m_dDeplacementZ = ar.ReadF64();
    }
    if (d >= 50) {
        m_nNonNivele = ar.ReadI32();
    } else if (d >= 38) {
        // The old counted block: its count 20 stood for 19 further values.
        const std::int32_t n = ar.ReadI32();
        m_nNonNivele = ar.ReadI32();
        // The count does not include the value just read. A count of 20 skips 19 values, or 76
        // bytes, while a count of 5 skips 5 values, or 20 bytes.
        const std::int64_t skipped = n == 20 ? 19 : n;
        // The count comes from the file, so it is checked against the bytes left before anything
        // is read. The negative test must come first, because a negative number cast to unsigned
        // would become huge and could wrap when multiplied.
        if (skipped < 0 || static_cast<std::uint64_t>(skipped) * 4 > ar.Remaining())
            throw ArchiveError(ArchiveCause::EndOfFile, "sommet de code : bloc de longueur incorrecte");
        ar.ReadBytes(static_cast<std::size_t>(skipped) * 4);
    }
}

// --- the associated offset ------------------------------------------------------

void XDeportAssocie::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU32(m_nIndex);
        ar.WriteU64(XEntityArchiveIdentities::Written(m_pObject));
        return;
    }
    // The entry points to nothing until ResolveArchivedOffsets looks up the pending identity. A
    // null object is also how that method recognises carrier entries that came from the file.
    m_nIndex = ar.ReadU32();
    m_nPendingIdentity = ReadIdentity(ar, SiteVersion(ar));
    m_pObject = nullptr;
}

// --- the object -----------------------------------------------------------------

void XCode::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        XEntity::Serialize(ar);
        ar.WriteString(m_strCodeName);
        ar.WriteCount(0); // the graphics: rebuilt from the library after reading
        ar.WriteCount(m_vertices.size());
        for (const auto& node : m_vertices)
            ar.WriteObject(node.get());
        // The shape is written only when it holds field texts. The 1 or 0 before it tells the
        // reader whether a shape record follows.
        const bool withShape = m_pShapeData && m_pShapeData->HasFieldTexts();
        ar.WriteI32(withShape ? 1 : 0);
        if (withShape) m_pShapeData->Serialize(ar);
        // Bit 0 the reversed flag, bit 1 the fixed orientation, in the
        // negative form the readers take; the reversed flag alone is -3,
        // which reads back as itself (-1 would add the fixed orientation).
        const std::int32_t flags = m_nReversed ? (m_bFixedOrientation ? -1 : -3) : (m_bFixedOrientation ? -2 : 0);
        ar.WriteI32(flags);
        return;
    }

    XEntity::Serialize(ar);
    m_nKind = kKind;
    const int d = SiteVersion(ar);
    m_strCodeName = ar.ReadString();
    // The count is read once, in the loop's initialiser. Null entries are passed over, and each
    // graphic kept is released into the raw pointer list, whose owner is this object.
    for (std::size_t i = 0, n = ar.ReadCount(2); i < n; ++i)
        if (std::unique_ptr<XEntity> graphic = ar.ReadObject<XEntity>()) {
            graphic->m_pParent = this;
            m_graphics.push_back(graphic.release());
        }
    for (std::size_t i = 0, n = ar.ReadCount(2); i < n; ++i)
        if (std::unique_ptr<CCodeVertex> node = ar.ReadObject<CCodeVertex>()) {
            // Nodes read from a file do not go through AddVertex, so the link back to the owning
            // object has to be set here.
            node->m_pObject = this;
            m_vertices.push_back(std::move(node));
        }
    m_pShapeData.reset();
    // The version test comes first and short-circuits: before version 42 the flag is not in the
    // file and must not be read.
    if (d >= 42 && ar.ReadI32() > 0) {
        // Its values wait for the code's table, attached when the object
        // regenerates after the site is read.
        auto shape = std::make_unique<XShape>();
        shape->m_pParent = this;
        shape->Serialize(ar);
        shape->m_pDoc = m_pDoc;
        m_pShapeData = std::move(shape);
    }
    if (d >= 49) {
        const std::int32_t flags = ar.ReadI32();
        // A writer following this layout stores zero or a negative value. A positive one is
        // reported, and both flags keep their present values.
        if (flags > 0) {
            Tell(ar, "Format de fichier invalide XGml non défini");
        } else {
            // In two's complement the low two bits carry the flags: -1 ends in 11 (both), -2 in 10
            // (fixed orientation only), -3 in 01 (reversed only), and 0 has neither.
            const auto bits = static_cast<std::uint32_t>(flags);
            m_nReversed = (bits & 1u) ? 1 : 0;
            m_bFixedOrientation = (bits & 2u) ? 1 : 0;
        }
    }

    // The node references to graphics: only graphics read here can match
    // (files written today have none, regeneration makes them again).
    std::unordered_map<std::uint64_t, XEntity*> byIdentity;
    // If two graphics carry the same identity, the first one read wins.
    for (XEntity* g : m_graphics)
        byIdentity.try_emplace(g->m_nSavedIdentity, g);
    for (const auto& node : m_vertices) {
        XEntity* labels[3];
        for (int k = 0; k < 3; ++k)
            labels[k] = GraphicOf(byIdentity, node->m_nPendingLabels[static_cast<std::size_t>(k)]);
        node->m_pLabelText[0] = labels[0];
        node->m_pLabelText[1] = labels[1];
        node->m_pLabelText[2] = labels[2];
        node->m_pPointMarker = GraphicOf(byIdentity, node->m_nPendingMarker);
        // Clearing the pending numbers marks the references as settled, including those that
        // matched nothing and are now null.
        node->m_nPendingLabels = {};
        node->m_nPendingMarker = 0;
    }
}

void XAlignement::Serialize(Archive& ar) {
    XCode::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteI32(m_bAxisVisible ? 1 : 0);
        ar.WriteU64(XEntityArchiveIdentities::Written(m_pStartGraphic));
        ar.WriteU64(XEntityArchiveIdentities::Written(m_pEndGraphic));
        ar.WriteF64(m_dStartTangent);
        ar.WriteF64(m_dEndTangent);
        ar.WriteI32(m_nSens);
        ar.WriteU16(m_nGenerationFlags);
        ar.WriteObjectArray(m_associatedOffsets);
        ar.WriteObjectArray(m_carriers);
        return;
    }
    const int d = SiteVersion(ar), e = EntityVersion(ar);
    m_bAxisVisible = ar.ReadI32() == 1 ? 1 : 0;
    // The two reads happen in the order declared, start then end. They are kept aside until the
    // graphics are indexed further down.
    const std::uint64_t start = ReadIdentity(ar, d), end = ReadIdentity(ar, d);
    if (e >= 5) {
        m_dStartTangent = ar.ReadF64();
        m_dEndTangent = ar.ReadF64();
    } else {
        // Entity records before version 5 hold no end tangents; both become a right angle.
        m_dStartTangent = m_dEndTangent = std::numbers::pi / 2;
    }
    if (e >= 3) m_nSens = ar.ReadI32();
    if (e >= 4) {
        m_nGenerationFlags = ar.ReadU16();
        // Before site version 52 the other-side bit is dropped from the flags, whatever the file
        // holds, and the other bits are kept.
        if (d < 52) m_nGenerationFlags = static_cast<std::uint16_t>(m_nGenerationFlags & ~kOtherSide);
    }
    if (d >= 33) {
        std::vector<std::unique_ptr<XDeportAssocie>> offsets, carriers;
        ar.ReadObjectArray(offsets);
        ar.ReadObjectArray(carriers);
        // Null entries are removed because ResolveArchivedOffsets dereferences each entry without
        // testing it.
        std::erase(offsets, nullptr);
        std::erase(carriers, nullptr);
        m_associatedOffsets = std::move(offsets);
        m_carriers = std::move(carriers);
    }

    std::unordered_map<std::uint64_t, XEntity*> byIdentity;
    for (XEntity* g : m_graphics)
        byIdentity.try_emplace(g->m_nSavedIdentity, g);
    m_pStartGraphic = GraphicOf(byIdentity, start);
    m_pEndGraphic = GraphicOf(byIdentity, end);
    // The axis names its nodes by their identity in the file; in memory
    // by their link key.
    if (auto* axis = m_graphics.empty() ? nullptr : dynamic_cast<XPolyline*>(m_graphics.front())) {
        std::unordered_map<std::uint64_t, const CCodeVertex*> nodes;
        for (const auto& node : m_vertices)
            nodes.try_emplace(node->m_nStoredIdentity, node.get());
        for (const auto& v : axis->GetVertexList()) {
            auto it = v->m_codeNode ? nodes.find(v->m_codeNode) : nodes.end();
            v->m_codeNode = it == nodes.end() ? 0 : it->second->GetLinkId();
        }
    }
}

void XAlignement::ResolveArchivedOffsets(XCode* (*find)(std::uint64_t, const void*), const void* context) {
    // The list is emptied before the loop so that AddAssociatedOffset rebuilds it from nothing,
    // rather than adding to the entries being walked. An entry whose object is not found, or is
    // this alignment itself, is dropped.
    std::vector<std::unique_ptr<XDeportAssocie>> read = std::exchange(m_associatedOffsets, {});
    // Carriers come back with the offsets of the alignments that carry this
    // one: the entries read (naming nothing yet) go, those made stay.
    std::erase_if(m_carriers, [](const auto& c) { return !c->m_pObject; });
    for (const auto& entry : read)
        if (XCode* object = find(entry->m_nPendingIdentity, context); object && object != this)
            AddAssociatedOffset(entry->m_nIndex, object);
}

void XSymbole::Serialize(Archive& ar) {
    XCode::Serialize(ar);
    if (ar.IsStoring()) {
        WriteStrings(ar, m_arrAttributes);
        for (const auto& vector : m_frame)
            for (double v : vector)
                ar.WriteF64(v);
        return;
    }
    const int d = SiteVersion(ar), e = EntityVersion(ar);
    // Symbol records before entity version 2 end with the base part, so nothing more may be read.
    if (e < 2) return;
    m_arrAttributes = ReadStrings(ar);
    if (d >= 57) {
        for (auto& vector : m_frame)
            for (double& v : vector)
                v = ar.ReadF64();
        return;
    }
    // Older files: the frame of the code's main offset, when the code is known.
    m_frame[0][0] = m_frame[0][1] = m_frame[0][2] = 0;
    const CCode* code = GetCCode();
    const CDeport* main = code ? code->GetDeport(0) : nullptr;
    // Without the code or its main offset only the first row has been set to zero; the others keep
    // the values they had.
    if (!main) return;
    // With reference points (4, 1, 0) and (2, 3, 0) the rows become (0, 0, 0), (4, 0, 0), (0, 3,
    // 0) and (2, 3, 0): the first point gives only its x, the second its y alone and then all
    // three coordinates.
    const auto& p2 = main->m_ptRef[1];
    const auto& p3 = main->m_ptRef[2];
    m_frame[1][0] = p2[0], m_frame[1][1] = 0, m_frame[1][2] = 0;
    m_frame[2][0] = 0, m_frame[2][1] = p3[1], m_frame[2][2] = 0;
    m_frame[3][0] = p3[0], m_frame[3][1] = p3[1], m_frame[3][2] = p3[2];
}

// --- the relinking ---------------------------------------------------------------

void XCode::RelinkArchivedObjects(const std::vector<XCode*>& objects) {
    // Every node and object is indexed before any tie is made, so a node can name one that belongs
    // to a later object. When an identity occurs twice, the first one met is used.
    std::unordered_map<std::uint64_t, CCodeVertex*> nodes;
    std::unordered_map<std::uint64_t, XCode*> byIdentity;
    for (XCode* object : objects) {
        if (!object) continue;
        byIdentity.try_emplace(object->m_nSavedIdentity, object);
        for (const auto& node : object->m_vertices)
            if (node->m_nStoredIdentity) nodes.try_emplace(node->m_nStoredIdentity, node.get());
    }
    auto find = [&](std::uint64_t id) -> CCodeVertex* {
        auto it = id ? nodes.find(id) : nodes.end();
        return it == nodes.end() ? nullptr : it->second;
    };
    for (XCode* object : objects) {
        if (!object) continue;
        for (const auto& owned : object->m_vertices) {
            CCodeVertex* node = owned.get();
            if (node->m_nPendingPivot) {
                CCodeVertex* pivot = find(node->m_nPendingPivot);
                // A node naming itself as pivot would form a cycle of one, so it is treated as
                // having none.
                if (pivot == node) pivot = nullptr;
                // The flag read from the record decides which of the pivot's lists receives the
                // node: its sub-nodes for a union of codes, otherwise its dependants. The keep
                // argument skips leaving a former pivot, as a node just read has none.
                if (pivot && node->m_nSubNodeOfPivot)
                    pivot->AddSubVertex(node);
                else
                    node->SetPivot(pivot, true);
            }
            if (node->m_nPendingReference) {
                CCodeVertex* reference = find(node->m_nPendingReference);
                node->SetReference(reference == node ? nullptr : reference, true);
            }
            node->m_nPendingPivot = node->m_nPendingReference = 0;
        }
    }
    // The offsets come last because they need the complete object index. A null object needs no
    // test here, since the cast gives null for it. The lambda captures nothing so that it converts
    // to a plain function pointer, and the index therefore travels through the context argument.
    for (XCode* object : objects)
        if (auto* alignment = dynamic_cast<XAlignement*>(object))
            alignment->ResolveArchivedOffsets(
                [](std::uint64_t id, const void* context) -> XCode* {
                    const auto& map = *static_cast<const std::unordered_map<std::uint64_t, XCode*>*>(context);
                    auto it = id ? map.find(id) : map.end();
                    return it == map.end() ? nullptr : it->second;
                },
                &byIdentity);
}
