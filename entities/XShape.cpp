/*
 * Keeps a geographic object as a list of owned member entities plus an optional attribute record,
 * and passes drawing, moving, hit testing and database mirroring on to the members. The geometric
 * changes made through it end by recomputing the extents from the members' own boxes. Members
 * point back to the object through m_pParent, which is cleared before they leave or are destroyed.
 * Attribute values read from an archive wait as texts until CreateRecord supplies the table that
 * describes them, and storing writes those named texts back if that has not happened yet.
 */
#include "entities/XShape.h"

#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "platform/archive/Archive.h"

#include <algorithm>

KST_IMPLEMENT_SERIAL(XShape, "XShape", 0)

namespace {

// The document's header version takes precedence over the archive's own file version, which serves
// when the archive has no XEntityDocument attached. Serialize picks its reading rules from this
// number.
int SiteVersion(const platform::Archive& ar) {
    const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
    return doc ? doc->GetHeaderVersion() : ar.FileVersion();
}

// The name part of a "NAME:value" text: before its first ':', the whole
// text when it has none or begins with it.
std::string_view NamePart(std::string_view text) {
    const std::size_t colon = text.find(':');
    return colon == std::string_view::npos || colon == 0 ? text : text.substr(0, colon);
}

} // namespace

// Turns shapefile type codes into WKB geometry codes: the plain types map to small numbers, the Z
// types to the 3000 range because they may also carry measures, and the M types to the 2000 range.
// For example 5 (polygon) gives 3 and 13 (polyline Z) gives 3002. An unknown code gives 0.
std::int32_t ShpTypeToWkbType(std::int32_t shapeType) {
    switch (shapeType) {
    case 1:
        return 1;
    case 3:
        return 2;
    case 5:
        return 3;
    case 8:
        return 4;
    case 11:
        return 3001;
    case 13:
        return 3002;
    case 15:
        return 3003;
    case 18:
        return 3004;
    case 21:
        return 2001;
    case 23:
        return 2002;
    case 25:
        return 2003;
    case 28:
        return 2004;
    case 31:
        return 5;
    default:
        return 0;
    }
}

XShape::XShape() {
    m_nKind = kKind;
}

XShape::XShape(const XEntityExtents& extents) : XEntity(extents) {
    m_nKind = kKind;
}

XShape::~XShape() {
    // The mirrors go first, while the members still exist and know their parent.
    EraseMemberMirrors();
    // A member deleting itself would ask this object to let it go.
    for (auto& member : m_arrMembers)
        if (member) member->m_pParent = nullptr;
}

// Does nothing without a document that mirrors a database. Otherwise the document's mode decides
// which of the two erasures a member gets, unlike EraseDwgObject and EraseDgnElement below, which
// forward without testing the mode.
void XShape::EraseMemberMirrors() {
    if (!m_pDoc || !m_pDoc->MirrorsDatabase()) return;
    const bool dwg = m_pDoc->IsDwgMode();
    for (const auto& member : m_arrMembers) {
        if (!member) continue;
        if (dwg)
            member->EraseDwgObject();
        else
            member->EraseDgnElement();
    }
}

void XShape::ClearMembers() {
    EraseMemberMirrors();
    // The list is emptied before any member is destroyed, so code reached from a member's
    // destructor finds no half-deleted entries here. The members die when this local goes out of
    // scope, after their parent links are cleared.
    std::vector<std::unique_ptr<XEntity>> members = std::move(m_arrMembers);
    m_arrMembers.clear();
    for (auto& member : members)
        if (member) member->m_pParent = nullptr;
}

void XShape::AddMembersToDwg() {
    for (const auto& member : m_arrMembers)
        if (member) member->AddToDatabase();
}

void XShape::AddMembersToDgn() {
    AddMembersToDwg();
}

// Ownership passes to the object when the answer is true. On false, for a null pointer or an
// entity already in the list, nothing has changed; the duplicate test matters because two
// unique_ptr on one entity would delete it twice.
bool XShape::AddMember(XEntity* member) {
    if (!member) return false;
    for (const auto& m : m_arrMembers)
        if (m.get() == member) return false;
    m_arrMembers.emplace_back(member);
    member->m_pParent = this;
    if (m_pDoc) {
        if (!member->m_pDoc) member->m_pDoc = m_pDoc;
        m_pDoc->MarkEntitiesModified();
    }
    // A member that already has an identifier in either drawing format is not added again, which
    // avoids a second mirror.
    if (member->GetDbObjectId().IsNull() && member->GetDgElementId().IsNull()) member->AddToDatabase();
    return true;
}

// Hands the member back to the caller, who must then own or delete it. Its mirror and the object's
// extents are left as they are.
bool XShape::RemoveMember(XEntity* member) {
    for (auto it = m_arrMembers.begin(); it != m_arrMembers.end(); ++it)
        if (it->get() == member) {
            // The pointer must be released before the erase, which would otherwise destroy the
            // member.
            it->release();
            m_arrMembers.erase(it);
            member->m_pParent = nullptr;
            return true;
        }
    return false;
}

bool XShape::WriteDwg(platform::drawing::ObjectId space) {
    // The members' own answers are not looked at, so true does not tell that each was written.
    for (const auto& member : m_arrMembers)
        if (member) member->WriteDwg(space);
    return true;
}

bool XShape::WriteDgn(platform::drawing::DgElementId owner, int flag) {
    for (const auto& member : m_arrMembers)
        if (member) member->WriteDgn(owner, flag);
    return true;
}

void XShape::EraseDwgObject() {
    for (const auto& member : m_arrMembers)
        if (member) member->EraseDwgObject();
}

void XShape::EraseDgnElement() {
    for (const auto& member : m_arrMembers)
        if (member) member->EraseDgnElement();
}

bool XShape::IsEntityOf(const platform::drawing::ObjectId& id) const {
    return std::any_of(m_arrMembers.begin(), m_arrMembers.end(),
                       [&](const auto& member) { return member && member->IsEntityOf(id); });
}

void XShape::ScaleAbout(double cx, double cy, double cz, double factor) {
    for (const auto& member : m_arrMembers)
        if (member) member->ScaleAbout(cx, cy, cz, factor);
    UpdateExtents();
}

// Breaks the object up: its members return to the document as independent entities, on their own
// layer or else the current one. The object deletes itself at the end, so it must have been
// allocated with new and the caller may not use it afterwards.
void XShape::ReleaseDependents() {
    // Emptying the list first keeps RemoveFromDatabase and the destructor from reaching the
    // members that now belong to the document.
    std::vector<std::unique_ptr<XEntity>> members = std::move(m_arrMembers);
    m_arrMembers.clear();
    for (auto& member : members) {
        if (!member) continue;
        member->m_pParent = nullptr;
        XEntityLayer* layer = member->m_pLayer ? member->m_pLayer
                              : m_pDoc         ? m_pDoc->GetCurrentEntityLayer()
                                               : nullptr;
        // Without a document to take it back the member goes with the object.
        if (m_pDoc && layer) m_pDoc->AddEntityToLayer(layer, member.release(), false, true);
    }
    RemoveFromDatabase();
    delete this;
}

void XShape::Move(const double from[3], const double to[3]) {
    for (const auto& member : m_arrMembers)
        if (member) member->Move(from, to);
    UpdateExtents();
}

void XShape::Rotate(const double centre[2], double a, double b, double c, double d) {
    for (const auto& member : m_arrMembers)
        if (member) member->Rotate(centre, a, b, c, d);
    UpdateExtents();
}

void XShape::Rotate2(const double centre[2], double angle) {
    for (const auto& member : m_arrMembers)
        if (member) member->Rotate2(centre, angle);
    UpdateExtents();
}

namespace {

// A member without a layer counts as not visible, so Draw and DrawVector pass it over.
bool OnVisibleLayer(const XEntity& member) {
    return member.m_pLayer && member.m_pLayer->IsLayerOn();
}

} // namespace

void XShape::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    for (const auto& member : m_arrMembers)
        if (member && OnVisibleLayer(*member)) member->Draw(dc, view, withPen);
}

void XShape::DrawVector(AdaptedDC& device, bool withProperties) {
    for (const auto& member : m_arrMembers)
        if (member && OnVisibleLayer(*member)) member->DrawVector(device, withProperties);
}

bool XShape::IntersectsRect(const double rect[4]) const {
    return std::any_of(m_arrMembers.begin(), m_arrMembers.end(),
                       [&](const auto& member) { return member && member->IntersectsRect(rect); });
}

// Builds the union of the members' boxes from scratch, so it can be called after any change to
// them.
void XShape::UpdateExtents() {
    XEntityExtents box;
    for (const auto& member : m_arrMembers) {
        if (!member) continue;
        const XEntityExtents& e = member->GetExtents();
        if (!(box.xmax > box.xmin) && !(box.ymax > box.ymin)) {
            box = e;
        } else {
            box.xmin = std::min(box.xmin, e.xmin);
            box.ymin = std::min(box.ymin, e.ymin);
            box.zmin = std::min(box.zmin, e.zmin);
            box.xmax = std::max(box.xmax, e.xmax);
            box.ymax = std::max(box.ymax, e.ymax);
            box.zmax = std::max(box.zmax, e.zmax);
        }
        NormalizeExtents(box);
    }
    // A box without height is widened a little in both directions. With x from 2 to 8 and y from 5
    // to 5, it ends at x 8.001 and y 5.001.
    if (box.ymax - box.ymin < 1e-5) {
        box.xmax += 0.001;
        box.ymax += 0.001;
    }
    m_extents = box;
}

void XShape::Flatten() {
    for (const auto& member : m_arrMembers)
        if (member) member->Flatten();
}

// Stops at the first member that answers true. Otherwise the object itself is appended after its
// members, provided they added at least one entry to the list.
bool XShape::GatherRelated(const double pick[3], double point[3], double tolerance, const XEntityView* view,
                           std::vector<XEntity*>* list) {
    const std::size_t before = list ? list->size() : 0;
    for (const auto& member : m_arrMembers)
        if (member && member->GatherRelated(pick, point, tolerance, view, list)) return true;
    if (list && list->size() > before) list->push_back(this);
    return false;
}

// The first member in list order that answers non-zero wins, even if a later one lies closer. Its
// answer is returned unchanged.
int XShape::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                    const XEntityView* view) {
    for (const auto& member : m_arrMembers) {
        if (!member) continue;
        // Each member works on a copy, so one that misses cannot disturb the caller's result.
        double hit[3] = {result[0], result[1], result[2]};
        if (const int answer = member->HitTest(pick, hit, tolerance, vertexTest, view)) {
            result[0] = hit[0], result[1] = hit[1], result[2] = hit[2];
            std::copy(hit, hit + 3, HitPoint());
            return answer;
        }
    }
    return 0;
}

void XShape::AccumulateMeasures(XEntityMesures& measures) const {
    for (const auto& member : m_arrMembers)
        if (member) member->AccumulateMeasures(measures);
}

// A record already bound to a table of the same name is kept and reattached, and what Reattach
// returns is appended to dropped. Otherwise a new record with default values replaces the old one,
// so references obtained earlier become invalid.
CShapeRecord& XShape::CreateRecord(const CShapeRecordDesc& table, std::vector<std::string>* dropped) {
    if (m_pRecord && m_pRecord->m_strTable == table.m_strName) {
        std::vector<std::string> lost = m_pRecord->Reattach(table);
        if (dropped) dropped->insert(dropped->end(), lost.begin(), lost.end());
        return *m_pRecord;
    }
    const bool first = !m_pRecord;
    m_pRecord = std::make_unique<CShapeRecord>();
    m_pRecord->BindTable(table);
    m_pRecord->ApplyPlainDefaults();
    // Waiting texts come from the archive and suit the first record only. They are applied after
    // the defaults so that they override them.
    if (first) ApplyPendingValues();
    m_arrPendingTexts.clear();
    m_strPendingTable.clear();
    return *m_pRecord;
}

void XShape::ApplyPendingValues() {
    if (!m_pRecord || m_arrPendingTexts.empty()) return;
    std::vector<CShapeField>& fields = m_pRecord->m_arrFields;
    if (m_bPendingPositional) {
        // Old sites kept the bare values in field order: a count that no
        // longer matches the table says nothing about which is which.
        if (m_arrPendingTexts.size() == fields.size())
            for (std::size_t i = 0; i < fields.size(); ++i)
                CShapeRecord::SetValueFromText(fields[i], m_arrPendingTexts[i]);
    } else {
        // The first text with the field's name wins. A field without a matching text keeps its
        // default.
        for (CShapeField& field : fields)
            for (const std::string& text : m_arrPendingTexts)
                if (NamePart(text) == field.m_strName) {
                    // Skips the name and its colon: for "DIAM:200" the skip is 5 and "200"
                    // remains. A bare "DIAM" is 4 long, so the minimum gives 4 and an empty value,
                    // where substr at 5 would throw.
                    const std::size_t skip = std::min(text.size(), field.m_strName.size() + 1);
                    CShapeRecord::SetValueFromText(field, std::string_view(text).substr(skip));
                    break;
                }
    }
    m_arrPendingTexts.clear();
}

// Positional values carry no names, so while they wait the answer is false.
bool XShape::HasFieldTexts() const {
    if (m_pRecord) return !m_pRecord->m_arrFields.empty();
    return !m_bPendingPositional && !m_arrPendingTexts.empty();
}

std::vector<std::string> XShape::GetFieldTexts() const {
    std::vector<std::string> texts;
    if (m_pRecord)
        for (const CShapeField& field : m_pRecord->m_arrFields)
            texts.push_back(field.m_strName + ":" + field.m_strText);
    return texts;
}

void XShape::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(static_cast<std::uint32_t>(m_nGeometryType));
        // Values still waiting for their table (its codification not
        // loaded) are written back as they were read, never dropped.
        const bool waiting = !m_pRecord && !m_bPendingPositional && !m_arrPendingTexts.empty();
        // Reading relies on this exact order: geometry type, table name, counted texts, counted
        // members.
        ar.WriteString(m_pRecord ? m_pRecord->m_strTable : waiting ? m_strPendingTable : std::string());
        const std::vector<std::string> texts = waiting ? m_arrPendingTexts : GetFieldTexts();
        ar.WriteCount(texts.size());
        for (const std::string& text : texts)
            ar.WriteString(text);
        ar.WriteCount(m_arrMembers.size());
        for (const auto& member : m_arrMembers)
            ar.WriteObject(member.get());
        return;
    }
    m_nKind = kKind;
    const int d = SiteVersion(ar);
    m_nGeometryType = static_cast<std::int32_t>(ar.ReadU32());
    // Sites before version 53 hold shapefile codes, later ones WKB codes. The conversion must not
    // touch the latter: a WKB polygon, 3, would turn into 2.
    if (d < 53) m_nGeometryType = ShpTypeToWkbType(m_nGeometryType);
    const std::string table = ar.ReadString();
    m_pRecord.reset();
    m_arrPendingTexts.clear();
    for (std::size_t i = 0, n = ar.ReadCount(1); i < n; ++i)
        m_arrPendingTexts.push_back(ar.ReadString());
    // Without a table name there is no record to fill.
    if (table.empty()) m_arrPendingTexts.clear();
    m_strPendingTable = table;
    // Up to version 50 the texts are bare values in field order; from 51 on they are "NAME:value".
    m_bPendingPositional = d <= 50;
    m_arrMembers.clear();
    // Objects that come back null are skipped, so the list can be shorter than the stored count.
    for (std::size_t i = 0, n = ar.ReadCount(2); i < n; ++i)
        if (std::unique_ptr<XEntity> member = ar.ReadObject<XEntity>()) {
            member->m_pParent = this;
            m_arrMembers.push_back(std::move(member));
        }
}

// The view is rebuilt on each call and belongs to this object. Its pointers do not own the
// members, and changing the returned list leaves m_arrMembers untouched.
std::vector<XEntity*>* XShape::GetChildList() {
    m_memberView.clear();
    for (const auto& member : m_arrMembers)
        m_memberView.push_back(member.get());
    return &m_memberView;
}
