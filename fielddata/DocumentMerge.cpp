// The merge of a saved site into the open one.
#include "fielddata/DocumentMerge.h"

#include "codification/objects/XCode.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XFreePointNumbers.h"
#include "entities/XShape.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <unordered_set>

using platform::text::Format;

namespace {

// While a site is read into its own document, the entities and the
// observations it makes take that document as the current one; the open
// document is current again however the reading ends.
class XCurrentDocumentScope {
public:
    // The sights' and the entities' current documents are saved apart, as they are two separate
    // settings that need not name the same document.
    explicit XCurrentDocumentScope(CKestDoc& reading)
        : m_pVisees(CViseeDocument::GetCurrent()), m_pEntities(XEntityDocument::GetCurrent()) {
        CViseeDocument::SetCurrent(&reading);
        XEntityDocument::SetCurrent(&reading);
    }
    // Runs during stack unwinding as well, so a throw while reading cannot leave a document that
    // is about to be destroyed as the current one.
    ~XCurrentDocumentScope() {
        CViseeDocument::SetCurrent(m_pVisees);
        XEntityDocument::SetCurrent(m_pEntities);
    }
    XCurrentDocumentScope(const XCurrentDocumentScope&) = delete;
    XCurrentDocumentScope& operator=(const XCurrentDocumentScope&) = delete;

private:
    CViseeDocument* m_pVisees;
    XEntityDocument* m_pEntities;
};

// The highest number after the prefix among names, as the next-name
// searches of the document read it.
long long NumberAfter(const std::string& name, std::string_view prefix) {
    // "ST12" after "ST" gives 12. A name without the prefix, without digits right after it, or
    // with a negative number gives 0, which never raises a maximum that starts at 0.
    if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    return std::max(0LL, std::atoll(name.c_str() + prefix.size()));
}

// The names of one document's stations, with the highest "ST" (stations
// and points) and "GPS" (stations) numbers, kept up as stations are renamed.
struct XStationNames {
    std::unordered_set<std::string> names;
    long long highestSt = 0;
    long long highestGps = 0;

    explicit XStationNames(const CKestDoc& doc) {
        for (const auto& s : doc.m_arrStations.Vector())
            Take(s->m_strNumSt);
        // Points count for the "ST" number only, and their names stay out of the set: Has answers
        // for stations alone.
        for (const auto& v : doc.m_arrVisees.Vector())
            highestSt = std::max(highestSt, NumberAfter(v->m_strPoint, "ST"));
    }
    // The highest numbers never go down here, so a number freed by a rename is not handed out
    // again by highest + 1.
    void Rename(const std::string& from, const std::string& to) {
        names.erase(from);
        Take(to);
    }
    void Take(const std::string& name) {
        names.insert(name);
        highestSt = std::max(highestSt, NumberAfter(name, "ST"));
        highestGps = std::max(highestGps, NumberAfter(name, "GPS"));
    }
    bool Has(const std::string& name) const { return names.count(name) != 0; }
};

// The new names of the merged points: each from its old one, its trailing
// number increased until neither the open document nor an earlier new name
// holds it. The numbers taken are read once per prefix.
class XPointRenames {
public:
    explicit XPointRenames(const CKestDoc& current) : m_current(current) {
        for (const auto& v : current.m_arrVisees.Vector())
            m_points.insert(v->m_strPoint);
    }
    bool Collides(const std::string& name) const { return m_points.count(name) != 0; }
    // With A7 and A8 held by the open document, "A7" splits into prefix "A" and number 7, and the
    // first free number gives "A9". A name without trailing digits is its own prefix and counts
    // from 0.
    std::string NewName(const std::string& name) {
        std::size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        const std::string prefix = name.substr(0, digits);
        // Once the value is above 10^17 further digits are ignored. It therefore stays near 10^18
        // at most, which a long long holds without overflow.
        long long after = 0;
        for (std::size_t i = digits; i < name.size(); ++i)
            after = after > 100000000000000000LL ? after : after * 10 + (name[i] - '0');
        // try_emplace reports an insertion only for a prefix not met before, so the open document
        // is scanned once per prefix and later calls go on from the numbers already taken.
        const auto placed = m_numbers.try_emplace(prefix);
        const auto it = placed.first;
        if (placed.second) {
            auto& numbers = it->second;
            auto take = [&](std::string_view used) {
                long long number = 0;
                if (XFreePointNumbers::NumberOf(used, prefix, number)) numbers.Take(number);
            };
            for (const auto& v : m_current.m_arrVisees.Vector())
                take(v->m_strPoint);
            // Station names count as taken too, although Collides looks at points only: a new
            // point name must not turn out to be that of a station.
            for (const auto& s : m_current.m_arrStations.Vector())
                take(s->m_strNumSt);
        }
        const long long number = it->second.FirstFreeAfter(after);
        // Taking the number at once keeps the next name with the same prefix from receiving it
        // again.
        it->second.Take(number);
        return prefix + std::to_string(number);
    }

private:
    const CKestDoc& m_current;
    std::unordered_set<std::string> m_points;
    std::unordered_map<std::string, XFreePointNumbers> m_numbers;
};

// The point names a sight's construction references quote ("!I!a:name!...").
std::vector<std::string> LinkedNames(const std::string& links) {
    // The first non-empty item is the head and is skipped. In the others the name lies between the
    // first colon and the second, or the end: "!I!a:P4:x!b:P5" gives P4 and P5.
    std::vector<std::string> names;
    std::size_t start = 0;
    bool head = true;
    while (start <= links.size()) {
        // A missing '!' ends the item at the end of the string; start then becomes size + 1, which
        // stops the loop.
        const std::size_t end = std::min(links.find('!', start), links.size());
        const std::string_view item(links.data() + start, end - start);
        if (!item.empty()) {
            if (head) {
                head = false;
            } else if (const std::size_t colon = item.find(':'); colon != std::string_view::npos) {
                const std::size_t next = item.find(':', colon + 1);
                names.emplace_back(
                    item.substr(colon + 1, next == std::string_view::npos ? next : next - colon - 1));
            }
        }
        start = end + 1;
    }
    return names;
}

// Must run while the two station lists are still apart, since a collision is found by looking the
// merged name up in the open document. Stations that resume none change only on a collision; those
// that resume another are all renamed after it.
void RenameStations(CKestDoc& current, CKestDoc& merged) {
    const XStationNames here(current);
    XStationNames there(merged);
    std::string nextSt, nextGps;
    current.GetNextStation(nextSt, false);
    current.GetNextGpsStationName(nextGps);
    // The stations that resume none first, then those that resume another.
    std::vector<CStationVavo*> resuming;
    for (CStationVavo* s : merged.m_arrStations.Items()) {
        if (!s->m_strReprise.empty()) {
            resuming.push_back(s);
            continue;
        }
        if (!current.FindStation(s->m_strNumSt)) continue;
        const bool gps = s->m_strNumSt.rfind("GPS", 0) == 0;
        std::string name = gps ? nextGps : nextSt;
        // The proposed name is the same for the whole loop, so it serves once. If it is "ST6" and
        // the merged highest is 4, the first station becomes ST6, which raises the highest to 6,
        // and the second becomes ST7.
        if (there.Has(name))
            name = gps ? "GPS" + std::to_string(there.highestGps + 1)
                       : "ST" + std::to_string(there.highestSt + 1);
        // The set is updated before the station, because m_strNumSt still has to give the old name
        // to erase.
        there.Rename(s->m_strNumSt, name);
        s->Rename(name);
    }
    // m_strReprise is read only now, after the loop above has renamed the stations that resume
    // none. With "ST6" resumed and "ST6R1" present in either document, k goes to 2 and gives
    // "ST6R2".
    for (CStationVavo* s : resuming) {
        std::string name;
        for (int k = 1;; ++k) {
            name = Format("%sR%d", s->m_strReprise.c_str(), k);
            if (!here.Has(name) && !there.Has(name)) break;
        }
        there.Rename(s->m_strNumSt, name);
        s->Rename(name);
    }
}

// The first pass decides the new names, the second applies them. One old name maps to one new name
// however many sights carry it, so sights of the same point stay together.
void RenamePoints(CKestDoc& current, CKestDoc& merged) {
    XPointRenames renames(current);
    std::unordered_map<std::string, std::string> given;
    for (const auto& v : merged.m_arrVisees.Vector()) {
        const std::string& name = v->m_strPoint;
        // A name without characters says nothing to rename after.
        if (name.empty() || given.count(name) || !renames.Collides(name)) continue;
        given.emplace(name, renames.NewName(name));
    }
    if (given.empty()) return;
    for (const auto& v : merged.m_arrVisees.Vector()) {
        if (const auto found = given.find(v->m_strPoint); found != given.end())
            v->RenamePoint(found->first, found->second);
        // Other points' names may be quoted here, so this is looked at even when the sight's own
        // point keeps its name.
        const std::string& links = std::as_const(v->m_strAttrib)[7];
        if (links.empty()) continue;
        // LinkedNames returns copies, so the loop does not depend on the attribute staying as it
        // was while RenamePoint works.
        for (const std::string& quoted : LinkedNames(links))
            if (const auto found = given.find(quoted); found != given.end())
                v->RenamePoint(found->first, found->second);
    }
}

// The values of one table that found no field of the open document's
// table of that name.
struct XDroppedValues {
    std::string table;
    std::vector<std::string> fields; // each name once, as first met
};

// The GIS tables: those the open document lacks move over; a record of a
// table it has is matched to its own, name by name. What found no field is
// returned, table by table.
std::vector<XDroppedValues> MergeTables(CKestDoc& current, CKestDoc& merged, std::vector<XShape*>& shapes) {
    // The shapes must still be alive and tied to their merged tables. A moved table only changes
    // owner and keeps its address; for a table of the same name, CreateRecord ties the record to
    // the open document's one and lists the names that found no field.
    std::vector<XDroppedValues> dropped;
    auto& tables = merged.m_shapeDirectory.m_arrRecords;
    std::vector<std::unique_ptr<CShapeRecordDesc>> staying;
    for (std::unique_ptr<CShapeRecordDesc>& table : tables) {
        if (!table) continue;
        if (!current.m_shapeDirectory.Find(table->m_strName)) {
            current.m_shapeDirectory.m_arrRecords.push_back(std::move(table));
            continue;
        }
        CShapeRecordDesc& own = *current.m_shapeDirectory.Find(table->m_strName);
        XDroppedValues lost{own.m_strName, {}};
        for (XShape* shape : shapes) {
            if (!shape->HasRecord() || shape->GetRecord()->m_strTable != own.m_strName) continue;
            std::vector<std::string> names;
            shape->CreateRecord(own, &names);
            for (std::string& name : names)
                if (std::find(lost.fields.begin(), lost.fields.end(), name) == lost.fields.end())
                    lost.fields.push_back(std::move(name));
        }
        if (!lost.fields.empty()) dropped.push_back(std::move(lost));
        staying.push_back(std::move(table));
    }
    // Moved tables have left null pointers in this vector; only the staying ones are put back.
    tables.clear();
    // The tables left behind go with the merged document; no record moved
    // over points into them any more.
    tables = std::move(staying);
    return dropped;
}

// The pointers do not own anything: they hold only while the entities live, and MergeDocument uses
// them before it moves the entities out.
void CollectShapes(XEntity& entity, std::vector<XShape*>& shapes) {
    if (auto* shape = dynamic_cast<XShape*>(&entity)) shapes.push_back(shape);
    // A coded object's GIS data is reached through GetShapeData, apart from the child list
    // followed below.
    if (auto* code = dynamic_cast<XCode*>(&entity); code && code->GetShapeData())
        shapes.push_back(code->GetShapeData());
    if (std::vector<XEntity*>* children = entity.GetChildList())
        for (XEntity* child : *children)
            if (child) CollectShapes(*child, shapes);
}

// Only the owner changes, not the object's address, so entities that point to the entry stay right
// after the move. An entry that from does not hold is handed back as it came.
template <class T> T* MoveTableEntry(XObArray<T>& from, XObArray<T>& to, T* entry) {
    std::unique_ptr<T> owned = from.Remove(entry);
    return owned ? to.Add(std::move(owned)) : entry;
}

} // namespace

// For a layer, line type or style, the open document's entry of the same name wins; otherwise the
// merged one moves over. The next entity that uses a moved entry finds it by name as the very same
// object, and nothing more happens.
void AdoptEntity(CKestDoc& current, CKestDoc& merged, XEntity& entity) {
    entity.m_pDoc = &current;
    if (auto* layer = dynamic_cast<XLayer*>(entity.m_pLayer)) {
        if (XLayer* same = current.FindLayer(layer->m_strName); same && same != layer) {
            entity.m_pLayer = same;
        } else if (merged.m_arrLayers.Contains(layer)) {
            layer->m_pDoc = &current;
            MoveTableEntry(merged.m_arrLayers, current.m_arrLayers, layer);
        }
    }
    if (auto* lineType = dynamic_cast<XLineType*>(entity.m_pLineType)) {
        if (XLineType* same = current.FindLineType(lineType->m_strName); same && same != lineType)
            entity.m_pLineType = same;
        else if (merged.m_arrLineTypes.Contains(lineType))
            MoveTableEntry(merged.m_arrLineTypes, current.m_arrLineTypes, lineType);
    }
    // The GIS data of a coded object gets its owner and table here, as it is handled apart from
    // the children. The table has to be in the open document by now, or the record is left as it
    // is.
    if (auto* code = dynamic_cast<XCode*>(&entity)) {
        if (XShape* shape = code->GetShapeData()) {
            shape->m_pDoc = &current;
            if (shape->HasRecord())
                if (CShapeRecordDesc* table = current.m_shapeDirectory.Find(shape->GetRecord()->m_strTable))
                    shape->CreateRecord(*table);
        }
    }
    if (auto* shape = dynamic_cast<XShape*>(&entity); shape && shape->HasRecord())
        if (CShapeRecordDesc* table = current.m_shapeDirectory.Find(shape->GetRecord()->m_strTable))
            shape->CreateRecord(*table);
    // Children go through the same steps, so a member on a layer of its own brings that layer
    // along.
    if (std::vector<XEntity*>* children = entity.GetChildList())
        for (XEntity* child : *children)
            if (child) AdoptEntity(current, merged, *child);
    if (auto* text = dynamic_cast<XText*>(&entity)) {
        if (auto* style = dynamic_cast<XStyle*>(text->m_style)) {
            if (XStyle* same = current.FindStyle(style->m_strName); same && same != style)
                text->SetTextStyle(same);
            else if (merged.m_arrStyles.Contains(style))
                MoveTableEntry(merged.m_arrStyles, current.m_arrStyles, style);
        }
    }
}

// Names are settled before the lists are joined, and GIS tables before the entities that need
// them. Whatever is not moved, such as a block or layer whose name the open document already has,
// is destroyed with the merged document on return.
int MergeDocument(CKestDoc& doc, const std::string& path, bool rebuild) {
    if (!std::ifstream(path, std::ios::binary)) {
        kst::document::TellUser(Format("Impossible d'ouvrir le fichier %s", path.c_str()),
                                kst::document::kIconError);
        return 0;
    }
    // Read whole before anything moves: a file that fails merges nothing.
    auto merged = std::make_unique<CKestDoc>();
    merged->m_szReportFile = doc.m_szReportFile;
    merged->m_appendToPad = doc.m_appendToPad;
    merged->m_bMirrorToDatabase = false;
    try {
        // Declared before the archive and inside the try, so the former current documents are back
        // before the handler or any later step runs.
        XCurrentDocumentScope reading(*merged);
        platform::Archive archive = platform::Archive::Load(path);
        merged->Serialize(archive);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrane: %s: %s\n", path.c_str(), e.what());
        return 0;
    }
    // RenameStations sorts the stations by whether they resume another, so the resumptions have to
    // be settled first.
    merged->FixStationReprises();

    RenameStations(doc, *merged);
    for (std::unique_ptr<CStationVavo>& s :
         merged->m_arrStations.TakeIf([](const CStationVavo&) { return true; })) {
        s->SetDocument(&doc);
        doc.m_arrStations.Add(std::move(s));
    }

    // The merged stations are already in doc with their new names, so the numbers they use are
    // avoided for the points as well. The merged sights are not, or each point would collide with
    // itself.
    RenamePoints(doc, *merged);
    for (std::unique_ptr<CVisee>& v : merged->m_arrVisees.TakeIf([](const CVisee&) { return true; })) {
        v->SetDocument(&doc);
        // The count before Add is the position the sight is about to take.
        v->SetArchiveIndex(doc.m_arrVisees.GetCount());
        doc.m_arrVisees.Add(std::move(v));
    }

    std::vector<XShape*> shapes;
    for (const auto& e : merged->m_lstEntities.Vector())
        if (e) CollectShapes(*e, shapes);
    // Comes before any AdoptEntity call, which looks tables up in doc and does not ask for the
    // names of lost values.
    const std::vector<XDroppedValues> dropped = MergeTables(doc, *merged, shapes);

    // The coded objects' drawing is made again by the rebuild.
    for (const auto& e : merged->m_lstEntities.Vector())
        if (auto* code = dynamic_cast<XCode*>(e.get())) code->ClearGraphics();
    // A block whose name the open document already has is left behind, and the open document's
    // definition stays.
    for (XBlock* block : merged->m_lstBlocks.Items()) {
        if (doc.FindBlock(block->m_name)) continue;
        std::unique_ptr<XBlock> owned = merged->m_lstBlocks.Remove(block);
        for (XEntity* member : owned->GetEntities())
            if (member) AdoptEntity(doc, *merged, *member);
        doc.m_lstBlocks.Add(std::move(owned));
    }
    for (std::unique_ptr<XEntity>& e : merged->m_lstEntities.TakeIf([](const XEntity&) { return true; })) {
        AdoptEntity(doc, *merged, *e);
        // Ownership passes with release, once the entity's layer, line type and styles already
        // belong to doc.
        doc.AppendEntity(e.release());
    }

    // Networks with neither vertices nor constraints stay behind and are dropped.
    for (std::unique_ptr<CReseau>& network : merged->m_arrReseaux.TakeIf(
             [](const CReseau& n) { return !n.m_lstSommets.empty() || !n.m_lstContraintes.empty(); })) {
        auto taken = [&doc](const std::string& name) {
            for (const auto& n : doc.m_arrReseaux.Vector())
                if (n->m_strName == name) return true;
            return false;
        };
        // Networks added earlier in this loop count as taken too. With "N" and "N_1" present, a
        // merged "N" becomes "N_1", then "N_1_1".
        while (taken(network->m_strName))
            network->m_strName += "_1";
        network->m_pDoc = &doc;
        doc.m_arrReseaux.Add(std::move(network));
    }
    for (std::unique_ptr<CTantieme>& share :
         merged->m_arrTantiemes.TakeIf([](const CTantieme&) { return true; }))
        doc.m_arrTantiemes.Add(std::move(share));

    doc.WriteViseesToDrawing();
    doc.WriteStationsToDrawing();
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, 13);
    // The merged coded objects had their graphics cleared above whatever rebuild says, so a caller
    // passing false has to see to the rebuild.
    if (rebuild) doc.RebuildCodedObjects();
    constexpr unsigned int kIconWarning = 48;
    // The merge is complete by now; these messages only tell which fields were lost, one message
    // per table.
    for (const XDroppedValues& lost : dropped) {
        std::string names;
        for (const std::string& name : lost.fields)
            names += (names.empty() ? "" : ", ") + name;
        kst::document::TellUser(FillText(GetString(59781), {lost.table, names}), kIconWarning);
    }
    return 1;
}
