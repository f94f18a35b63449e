/*
 * Places a map sheet on the ground, numbers it and manages the entities that show it. Origin,
 * scale and the fixed sheet size give the extents, so UpdateExtents has to follow a change of
 * origin or scale before the extents or SheetNumber are used. Writing and erasing pass straight on
 * to the members, which the box owns while they hold a plain pointer back to it. RemoveMember and
 * TakeMember give that ownership up; ClearMembers, which the destructor also runs, deletes the
 * members.
 */
#include "gis/sheets/XCase.h"

#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "gis/sheets/XCaseDocument.h"
#include "platform/archive/Archive.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

KST_IMPLEMENT_SERIAL(XCase, "XCase", 0)

namespace {

using namespace std::chrono;

constexpr sys_days kDateEpoch = sys_days(year(1899) / December / 30);

// A floor taken in double precision, then cut to 32 bits as the grid
// arithmetic of the sheet numbers has always done.
std::int32_t Floor32(double value) {
    const double f = std::floor(value);
    // The comparisons are negated so that a NaN, which fails both, leaves here as INT32_MIN and
    // never reaches the cast.
    if (!(f > -2147483648.0)) return INT32_MIN;
    if (!(f < 2147483647.0)) return INT32_MAX;
    return static_cast<std::int32_t>(f);
}

std::string Format(const char* format, long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// "A" upper left, "B" upper right, "C" lower left, "D" lower right.
const char* Quarter(std::int32_t column, std::int32_t row) {
    if (column == 0) return row != 0 ? "A" : "C";
    return row != 0 ? "B" : "D";
}

} // namespace

void XCaseDate::SetDate(int y, int m, int d) {
    const year_month_day date{year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))};
    // m and d are tested as ints too, because the conversion above can wrap a negative number into
    // a valid one. ok() refuses days such as 31 April.
    if (!date.ok() || m < 1 || d < 1) {
        m_status = Status::kInvalid;
        m_dValue = 0;
        return;
    }
    m_dValue = static_cast<double>((sys_days(date) - kDateEpoch).count());
    m_status = Status::kValid;
}

XCaseDate XCaseDate::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    XCaseDate date;
    date.SetDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // SetDate stored midnight; the time is added as a fraction of a day, so 18:00:00 adds 64800 /
    // 86400 = 0.75.
    date.m_dValue += (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    return date;
}

bool XCaseDate::GetDate(int& y, int& m, int& d) const {
    if (!IsValid()) return false;
    // Floor finds the right day before the epoch as well: -0.25 belongs to day -1, where a plain
    // cast would give day 0.
    const year_month_day date{kDateEpoch + days(static_cast<long>(std::floor(m_dValue)))};
    y = static_cast<int>(date.year());
    m = static_cast<int>(static_cast<unsigned>(date.month()));
    d = static_cast<int>(static_cast<unsigned>(date.day()));
    return true;
}

CIDFDP::CIDFDP() : m_dateMiseAJour(XCaseDate::Now()) {}

XCase::XCase() {
    m_nKind = kKind;
}

XCase::XCase(double x, double y, XEntityDocument* document) {
    m_nKind = kKind;
    // Must be set before CaseDocument is called, since that casts this very pointer.
    m_pDoc = document;
    m_origin[0] = x;
    m_origin[1] = y;
    if (XCaseDocument* cases = CaseDocument())
        m_nProjection = ProjectionCodeOf(cases->GetCaseCoordinateSystemName());
    UpdateExtents();
}

XCase::~XCase() {
    ClearMembers();
    if (XCaseDocument* cases = CaseDocument()) cases->ForgetCase(this);
}

XCaseDocument* XCase::CaseDocument() const {
    return dynamic_cast<XCaseDocument*>(m_pDoc);
}

std::int32_t XCase::ProjectionCodeOf(const std::string& name) {
    if (name == "NTF - Lambert I") return 1;
    if (name == "NTF - Lambert II") return 2;
    if (name == "NTF - Lambert III") return 3;
    if (name == "NTF - Lambert IV") return 4;
    if (name == "RGF93 - Lambert 93") return 93;
    return 3;
}

void XCase::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsLoading()) {
        // The records come back from the cells; the place of the sheet
        // is all the site keeps of it.
        m_origin[0] = m_extents.xmin;
        m_origin[1] = m_extents.ymin;
    }
}

double XCase::Width() const {
    // The sheet is 140 by 100 at 1/200 and 350 by 250 at 1/500; any code other than 2 counts as
    // 1/500.
    return m_idLoc.m_nEchelle == 2 ? 0.2 * 700 : 0.5 * 700;
}

double XCase::Height() const {
    return m_idLoc.m_nEchelle == 2 ? 0.2 * 500 : 0.5 * 500;
}

void XCase::UpdateExtents() {
    m_extents.xmin = m_origin[0];
    m_extents.ymin = m_origin[1];
    m_extents.xmax = m_origin[0] + Width();
    m_extents.ymax = m_origin[1] + Height();
    m_extents.zmin = m_extents.zmax = m_dOriginZ;
}

std::array<double, 3> XCase::GetVertex(int number) const {
    // Vertices run counterclockwise from the lower left, which is also the answer for any number
    // outside 2 to 4.
    switch (number) {
    case 2:
        return {m_origin[0] + Width(), m_origin[1], m_dOriginZ};
    case 3:
        return {m_origin[0] + Width(), m_origin[1] + Height(), m_dOriginZ};
    case 4:
        return {m_origin[0], m_origin[1] + Height(), m_dOriginZ};
    default:
        return {m_origin[0], m_origin[1], m_dOriginZ};
    }
}

std::vector<XEntity*>* XCase::GetChildList() {
    // The view is rebuilt on each call, so a returned list must not be kept across another call or
    // a change of members.
    m_memberView.clear();
    for (const auto& member : m_arrMembers)
        m_memberView.push_back(member.get());
    return &m_memberView;
}

void XCase::TakeSiteMap() {
    // The box has no element of its own, but its cells go with the site's
    // drawing as any entity of the site's map.
    if (m_nBackgroundMap <= 0) m_nBackgroundMap = m_nBackgroundMap == -2 ? -1 : 0;
}

bool XCase::WriteDgn(platform::drawing::DgElementId owner, int flag) {
    TakeSiteMap();
    // Members that already have an element are passed over, so writing the box twice makes no
    // duplicates.
    for (const auto& member : m_arrMembers)
        if (member && member->GetDgElementId().IsNull()) member->WriteDgn(owner, flag);
    return true;
}

bool XCase::WriteDwg(platform::drawing::ObjectId space) {
    TakeSiteMap();
    for (const auto& member : m_arrMembers)
        if (member && member->GetDbObjectId().IsNull()) member->WriteDwg(space);
    return true;
}

void XCase::EraseDwgObject() {
    for (const auto& member : m_arrMembers)
        if (member) member->EraseDwgObject();
}

void XCase::EraseDgnElement() {
    for (const auto& member : m_arrMembers)
        if (member) member->EraseDgnElement();
}

void XCase::ClearMembers() {
    // The box's list is emptied before any member is removed, so a call back into the box finds
    // none. The local vector owns them and deletes them on return.
    std::vector<std::unique_ptr<XEntity>> members = std::move(m_arrMembers);
    m_arrMembers.clear();
    const bool mirrors = m_pDoc && m_pDoc->MirrorsDatabase();
    for (auto& member : members) {
        if (!member) continue;
        // Its own removal would ask this box to let it go again.
        member->m_pParent = nullptr;
        if (mirrors) {
            if (m_pDoc->IsDwgMode())
                member->EraseDwgObject();
            else
                member->EraseDgnElement();
        }
        member->RemoveFromDatabase();
    }
}

void XCase::AddMembersToDatabase() {
    for (const auto& member : m_arrMembers)
        if (member) member->AddToDatabase();
}

bool XCase::AddMember(XEntity* member, int flag, platform::drawing::DgnDatabase* target) {
    if (!member) return false;
    // The same pointer must not enter twice: two unique_ptr would each delete it. When this
    // returns false the caller still owns the entity.
    for (const auto& m : m_arrMembers)
        if (m.get() == member) return false;
    m_arrMembers.emplace_back(member);
    member->m_pParent = this;
    if (!member->m_pDoc) member->m_pDoc = m_pDoc;
    if (!member->GetDgElementId().IsNull() || !member->GetDbObjectId().IsNull()) return true;
    // The box owns the member by now, even if this returns false.
    return member->AddToDatabase(nullptr, target);
}

bool XCase::RemoveMember(XEntity* member) {
    for (auto it = m_arrMembers.begin(); it != m_arrMembers.end(); ++it)
        if (it->get() == member) {
            // Released before the erase, which would otherwise delete the member; the caller owns
            // it from here on.
            it->release();
            m_arrMembers.erase(it);
            member->m_pParent = nullptr;
            return true;
        }
    return false;
}

std::unique_ptr<XEntity> XCase::TakeMember(XEntity* member) {
    if (!RemoveMember(member)) return nullptr;
    return std::unique_ptr<XEntity>(member);
}

bool XCase::IsMemberElement(const platform::drawing::DgElementId& element) const {
    for (const auto& member : m_arrMembers)
        if (member && member->GetDgElementId() == element) return true;
    return false;
}

CIDVOIE* XCase::FindVoie(const std::string& name) const {
    for (const auto& voie : m_arrVoies)
        if (voie->m_strVoie == name) return voie.get();
    return nullptr;
}

CIDVOIE& XCase::GetVoie(std::size_t index) const {
    if (index >= m_arrVoies.size()) throw std::invalid_argument("XCase: no street of that index");
    return *m_arrVoies[index];
}

const std::string& XCase::FormatSheetNumber(const XCase& box, std::string& out, double x, double y, double) {
    // Each step floors the point into a grid cell and passes the remainder to the next finer grid.
    // With code 999, projection 3 and scale 1/200, (15540, 7600) lies in big cell 2, 1 and leaves
    // 1540, 2600; column 1, row 2 gives 1 - 10 + 21 = 12 and leaves 140, 600, quarter A; the last
    // 140, 100 gives 1 - 5 + 21 = 17. The number is 999-03-00002-00001-12-A-17.
    const std::int32_t bigX = Floor32(x / 7000);
    const double x1 = x - 7000.0 * bigX;
    const std::int32_t bigY = Floor32(y / 5000);
    // Flooring keeps the remainder positive south of zero: y = -100 gives bigY -1, the field M0001
    // and y1 = 4900.
    const double y1 = y - 5000.0 * bigY;
    const std::string field3 = Format("%05ld", bigX);
    // Only y is tested: a negative x keeps its minus sign.
    const std::string field4 =
        y < 0 ? Format("M%04ld", std::labs(static_cast<long>(bigY))) : Format("%05ld", bigY);

    std::int32_t c = Floor32(x1 / 1400), r = Floor32(y1 / 1000);
    // Rows count upward but numbers run from the top left: column 0 of row 4 is 01, column 4 of
    // row 0 is 25.
    const std::string field5 = Format("%02ld", static_cast<long>(c) - 5L * r + 21);
    const double x2 = x1 - 1400.0 * c, y2 = y1 - 1000.0 * r;

    c = Floor32(x2 / 700);
    r = Floor32(y2 / 500);
    const std::string field6 = Quarter(c, r);
    const double x3 = x2 - 700.0 * c, y3 = y2 - 500.0 * r;

    std::string field7;
    // A 1/500 sheet is a quarter of the 700 by 500 cell and ends in a letter; a 1/200 sheet is one
    // of 25 and ends in two digits.
    if (box.m_idLoc.m_nEchelle == 5) {
        field7 = Quarter(Floor32(x3 / 350), Floor32(y3 / 250));
    } else {
        c = Floor32(x3 / 140);
        r = Floor32(y3 / 100);
        field7 = Format("%02ld", static_cast<long>(c) - 5L * r + 21);
    }
    out = Format("%03ld", box.m_nCodeFeuille) + "-" + Format("%02ld", box.m_nProjection) + "-" + field3 +
          "-" + field4 + "-" + field5 + "-" + field6 + "-" + field7;
    return out;
}

std::string XCase::SheetNumber() const {
    std::string number;
    return FormatSheetNumber(*this, number, m_extents.xmin, m_extents.ymin, 0);
}

std::string CaseCellName(const XEntity& member) {
    if (member.m_nKind != XInsert::kKind) return {};
    const auto* cell = dynamic_cast<const XInsert*>(&member);
    return cell ? cell->m_blockName : std::string();
}
