/*
 * Registers named variables and resolves a name to the address and kind of a live value. Fields go
 * into categories held in one process-wide list, while the bindings, the own variables and
 * m_pCurrent belong to each dictionary. The usual order is to make a category current, add its
 * fields, bind an object, then call GetVariable, which finds the shared record, copies it and
 * fills in the copy's address from the bound object. GetValue and CompareValue read through that
 * address. Nothing here owns the bound objects or takes a lock, so callers keep the objects alive
 * and the threads apart.
 */
#include "settings/XDico.h"

#include "platform/text/Text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

using platform::text::EqualsNoCase;

namespace {

// Categories live until the process ends; records point into them.
std::vector<std::unique_ptr<XDicoCategory>>& Categories() {
    static std::vector<std::unique_ptr<XDicoCategory>> categories;
    return categories;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: toupper is undefined for a negative value, which an
    // accented character has where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// First match in registration order. The records are held by unique_ptr, so the pointer returned
// stays good when the list grows, until the record itself is destroyed.
XDicoVariable* FindIn(const std::vector<std::unique_ptr<XDicoVariable>>& list, std::string_view name) {
    for (const auto& v : list)
        if (EqualsNoCase(v->m_strName, name)) return v.get();
    return nullptr;
}

// How far one element of an indexed variable lies from the next; 0 when the
// type cannot be indexed.
std::size_t ElementStep(const XDicoVariable& v) {
    switch (v.m_nType) {
    case kVtShort:
        return sizeof(std::int16_t);
    case kVtLong:
        return sizeof(std::int32_t);
    case kVtFloat:
        return sizeof(float);
    case kVtDouble:
        return sizeof(double);
    case kVtString:
        // A buffer's step is its registered size again: size 20 was stored as width 19, and 19 + 1
        // gives 20.
        return v.m_nDecimals == -1 ? sizeof(std::string)
                                   : static_cast<std::size_t>(std::max(v.m_nWidth, 0) + 1);
    case kVtDate32:
        return sizeof(XDate);
    case kVtTime:
        return sizeof(XTime);
    case kVtDateTime:
        return sizeof(XDateTime);
    case kVtAngle:
        return sizeof(XAngle);
    default:
        return 0;
    }
}

template <class T> int Compare(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// What a registration function sets: type, width and decimals, and whether
// an existing record's decimals follow (the string-object kind leaves them).
struct XDico::Kind {
    int type;
    int width;
    int decimals;

    // The kinds, alike for the fields of a category and the own variables.
    // -1 is what tells a text object from a character buffer, so describing a
    // field again as a text object sets it whatever the field was before.
    static Kind String(int size) { return {kVtString, size - 1, -1}; }
    // The width leaves out the terminator, so size 20 gives 19. A size of 0 gives -1, which
    // Register takes as "keep the width" for a record that exists.
    static Kind StringBuffer(int size) { return {kVtString, size - 1, 0}; }
    static Kind Short() { return {kVtShort, 5, 0}; }
    static Kind Long() { return {kVtLong, 5, 0}; }
    static Kind LongWide() { return {kVtLong, 10, 0}; }
    // The bit number travels in the decimals: bit 3 is stored as 16 + 3 = 19. IsBit therefore
    // takes a short or long with 16 decimals or more for a bit.
    static Kind Bit(int type, int bit) { return {type, 5, kBitDecimalsBase + bit}; }
    static Kind Float() { return {kVtFloat, 12, 3}; }
    static Kind Double() { return {kVtDouble, 15, 2}; }
    static Kind Date32() { return {kVtDate32, 9, 0}; }
    static Kind Time() { return {kVtTime, 9, 0}; }
    static Kind DateTime() { return {kVtDateTime, 9, 0}; }
    static Kind Angle() { return {kVtAngle, 9, 0}; }
};

XDicoVariable& XDicoVariable::operator=(const XDicoVariable& other) {
    if (this == &other) return *this;
    m_nType = other.m_nType;
    m_nWidth = other.m_nWidth;
    m_nDecimals = other.m_nDecimals;
    m_locator = other.m_locator;
    m_strName = other.m_strName;
    m_strDescription = other.m_strDescription;
    m_bit = other.m_bit;
    // A resolved bit variable points at its own m_bit. Copying that pointer as it stands would
    // leave the copy reading the source record, perhaps after its end, so it is turned to the
    // copy's own m_bit.
    m_pAddress = other.m_pAddress == &other.m_bit ? static_cast<void*>(&m_bit) : other.m_pAddress;
    return *this;
}

void XDicoVariable::SetName(std::string_view name) {
    m_strName = Upper(name);
}

// Negative values are ignored. Meant for numbers: on a text object it would replace the -1 by
// which GetValue recognises a std::string. Returns the record so that calls can be chained.
XDicoVariable* XDicoVariable::SetDecimals(int decimals) {
    if (decimals >= 0) m_nDecimals = decimals;
    return this;
}

int XDicoVariable::GetValue(XDicoValue& holder) const {
    const void* p = m_pAddress;
    if (!p) return m_nType;
    switch (m_nType) {
    // A bit variable resolved by GetVariable is read here too, and yields the bit in its place:
    // bit 3 when set gives 8, not 1. A record taken straight from FindVariable still points at the
    // whole word.
    case kVtShort:
        holder.m_nShort = *static_cast<const std::int16_t*>(p);
        break;
    case kVtLong:
        holder.m_nLong = *static_cast<const std::int32_t*>(p);
        break;
    case kVtFloat:
        holder.m_fFloat = *static_cast<const float*>(p);
        break;
    case kVtDouble:
        holder.m_dDouble = *static_cast<const double*>(p);
        break;
    case kVtDate32:
        holder.m_nDay = static_cast<const XDate*>(p)->GetDayNumber();
        break;
    case kVtString:
        if (m_nDecimals == -1) {
            holder.m_strText = *static_cast<const std::string*>(p);
        } else {
            const char* text = static_cast<const char*>(p);
            // The scan is bounded by the buffer's size, so a full buffer without a terminator is
            // not overrun: width 19 reads at most 20 characters. With a negative width the size is
            // unknown and the text must be terminated.
            holder.m_strText.assign(text, m_nWidth >= 0 ? strnlen(text, static_cast<size_t>(m_nWidth) + 1)
                                                        : std::strlen(text));
        }
        break;
    case kVtTime:
        holder.m_time = *static_cast<const XTime*>(p);
        // The time is also given as a fraction of a day: 43200 seconds become 0.5. The divisor is
        // a double, so the fraction is not cut to 0.
        holder.m_dateTime = XDateTime(holder.m_time.GetSeconds() / 86400.0);
        break;
    case kVtDateTime:
        holder.m_dateTime = *static_cast<const XDateTime*>(p);
        break;
    case kVtAngle:
        holder.m_angle = *static_cast<const XAngle*>(p);
        break;
    default:
        // Only the short is reset for an unknown type; the other members keep what the caller had
        // in them.
        holder.m_nShort = 0;
        break;
    }
    return m_nType;
}

int XDicoVariable::CompareValue(const XDicoValue& holder) const {
    const void* p = m_pAddress;
    // A missing address gives 0, which a caller cannot tell from equality.
    if (!p) return 0;
    switch (m_nType) {
    case kVtShort:
        return Compare(*static_cast<const std::int16_t*>(p), holder.m_nShort);
    case kVtLong:
        return Compare(*static_cast<const std::int32_t*>(p), holder.m_nLong);
    case kVtFloat:
        return Compare(*static_cast<const float*>(p), holder.m_fFloat);
    case kVtDouble:
        return Compare(*static_cast<const double*>(p), holder.m_dDouble);
    case kVtString: {
        // Going through GetValue lets text objects and character buffers share one comparison. It
        // is case-sensitive, unlike the lookup of names.
        XDicoValue mine;
        GetValue(mine);
        const int c = mine.m_strText.compare(holder.m_strText);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default:
        return 0;
    }
}

XDicoCategory* XDico::FindCategory(std::string_view name) {
    for (const auto& c : Categories())
        if (EqualsNoCase(c->m_strName, name)) return c.get();
    return nullptr;
}

// Drops this dictionary's bindings only; the shared categories and their fields stay. The binding
// objects move to m_spare for Bind to take up again.
void XDico::Unbind() {
    for (auto& b : m_bindings)
        m_spare.push_back(std::move(b));
    m_bindings.clear();
    // The pointer would otherwise lead to a spare binding that still holds the old instance.
    m_pCurrent = nullptr;
}

XDicoBinding* XDico::Bind(XDicoCategory* category, void* instance, std::type_index type) {
    for (const auto& b : m_bindings) {
        if (b->m_pCategory == category) {
            // A category is bound at most once in a dictionary. Rebinding keeps its place in the
            // list, and so its rank when FindVariable searches for a bare name.
            b->m_pInstance = instance;
            b->m_instanceType = type;
            return m_pCurrent = b.get();
        }
    }
    std::unique_ptr<XDicoBinding> binding;
    if (m_spare.empty()) {
        binding = std::make_unique<XDicoBinding>();
    } else {
        binding = std::move(m_spare.back());
        m_spare.pop_back();
    }
    // A spare binding still carries its former values, so all three members are written.
    binding->m_pCategory = category;
    binding->m_pInstance = instance;
    binding->m_instanceType = type;
    m_bindings.push_back(std::move(binding));
    return m_pCurrent = m_bindings.back().get();
}

int XDico::AddCategoryImpl(const char* name, void* instance, std::type_index type) {
    if (!name) {
        Unbind();
        return 0;
    }
    if (XDicoCategory* existing = FindCategory(name)) {
        // The category keeps its fields and its registration instance; just this dictionary's
        // binding receives the new instance.
        Bind(existing, instance, type);
        return 0;
    }
    auto& categories = Categories();
    // Growing moves the unique_ptrs, not the categories, so the raw category pointers in bindings
    // and saved bindings stay good.
    if (categories.size() == categories.capacity()) categories.reserve(categories.size() + 10);
    auto category = std::make_unique<XDicoCategory>();
    category->m_strName = Upper(name);
    category->m_pInstance = instance;
    category->m_instanceType = type;
    categories.push_back(std::move(category));
    // The local pointer was moved from above, hence the access through back().
    Bind(categories.back().get(), instance, type);
    return 1;
}

// A null name must not get here, since a string_view cannot be made from it; the public template
// turns it into Unbind first.
int XDico::SetCategoryImpl(std::string_view name, void* instance, std::type_index type) {
    XDicoCategory* category = FindCategory(name);
    if (!category) return 0;
    Bind(category, instance, type);
    return 1;
}

XDico::Bindings XDico::SaveBindings() const {
    Bindings saved;
    for (const auto& b : m_bindings)
        saved.bound.push_back(*b);
    // The current binding is remembered by its category, because RestoreBindings creates new
    // binding objects and an old pointer would match none of them. One binding per category makes
    // this unambiguous.
    saved.current = m_pCurrent ? m_pCurrent->m_pCategory : nullptr;
    return saved;
}

// Rebuilds the list in its saved order. Pointers got earlier from CurrentBinding are dead
// afterwards, and the saved instances must still exist if they are to be read.
void XDico::RestoreBindings(const Bindings& saved) {
    m_bindings.clear();
    m_pCurrent = nullptr;
    for (const XDicoBinding& b : saved.bound) {
        m_bindings.push_back(std::make_unique<XDicoBinding>(b));
        if (b.m_pCategory == saved.current) m_pCurrent = m_bindings.back().get();
    }
}

XDicoCategory* XDico::GetBoundCategory(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_bindings.size()) return nullptr;
    return m_bindings[static_cast<size_t>(index)]->m_pCategory;
}

// Gives the shared record, bound or not. For a field of a bound object its m_pAddress is null, so
// read it by name through GetVariable.
XDicoVariable* XDico::GetVariableAt(std::string_view categoryName, int index) {
    XDicoCategory* category = FindCategory(categoryName);
    if (!category || index < 0 || static_cast<size_t>(index) >= category->m_fields.size()) return nullptr;
    return category->m_fields[static_cast<size_t>(index)].get();
}

// Destroys the records for every dictionary of the process, so pointers to them must not be kept
// across this call. The category and its bindings remain, with no fields.
void XDico::ClearCategory(std::string_view name) {
    if (XDicoCategory* category = FindCategory(name)) category->m_fields.clear();
}

namespace {
// Updates an existing record in place or appends a new one.
XDicoVariable* Register(std::vector<std::unique_ptr<XDicoVariable>>& list, std::string_view name,
                        const XDicoLocator& ref, int type, int width, int decimals) {
    // Describing a name again keeps the record, its position and its description, so pointers held
    // to it stay good.
    XDicoVariable* v = FindIn(list, name);
    if (!v) {
        list.push_back(std::make_unique<XDicoVariable>());
        v = list.back().get();
        v->m_strName = Upper(name);
        v->m_nWidth = width;
    } else if (width >= 0) {
        v->m_nWidth = width;
    }
    v->m_nType = type;
    // Always overwritten, so SetDecimals has to be called again after a repeated registration.
    v->m_nDecimals = decimals;
    v->m_locator = ref;
    // Null marks a field that has no address until GetVariable resolves it against an object.
    v->m_pAddress = ref.IsFixed() ? ref.Address() : nullptr;
    return v;
}
} // namespace

XDicoVariable* XDico::AddField(std::string_view name, const XDicoLocator& ref, const Kind& kind) {
    // FindVariable moves m_pCurrent too, so a lookup between SetCategory and the Add calls can
    // send the fields to another category, or to none.
    if (!m_pCurrent) return nullptr;
    return Register(m_pCurrent->m_pCategory->m_fields, name, ref, kind.type, kind.width, kind.decimals);
}

XDicoVariable* XDico::AddOwn(std::string_view name, const XDicoLocator& ref, const Kind& kind) {
    if (!ref.IsFixed()) return nullptr; // own variables have no object to be read through
    return Register(m_own, name, ref, kind.type, kind.width, kind.decimals);
}

// clang-format off
XDicoVariable* XDico::AddString(std::string_view n, XDicoRef<std::string> r, int size) { return AddField(n, r, Kind::String(size)); }
XDicoVariable* XDico::AddStringBuffer(std::string_view n, XDicoRef<char> r, int size) { return AddField(n, r, Kind::StringBuffer(size)); }
XDicoVariable* XDico::AddShort(std::string_view n, XDicoRef<std::int16_t> r) { return AddField(n, r, Kind::Short()); }
XDicoVariable* XDico::AddShortBit(std::string_view n, XDicoRef<std::int16_t> r, int bit) { return AddField(n, r, Kind::Bit(kVtShort, bit)); }
XDicoVariable* XDico::AddLong(std::string_view n, XDicoRef<std::int32_t> r) { return AddField(n, r, Kind::Long()); }
XDicoVariable* XDico::AddLongWide(std::string_view n, XDicoRef<std::int32_t> r) { return AddField(n, r, Kind::LongWide()); }
XDicoVariable* XDico::AddLongBit(std::string_view n, XDicoRef<std::int32_t> r, int bit) { return AddField(n, r, Kind::Bit(kVtLong, bit)); }
XDicoVariable* XDico::AddFloat(std::string_view n, XDicoRef<float> r) { return AddField(n, r, Kind::Float()); }
XDicoVariable* XDico::AddDouble(std::string_view n, XDicoRef<double> r) { return AddField(n, r, Kind::Double()); }
XDicoVariable* XDico::AddDate32(std::string_view n, XDicoRef<XDate> r) { return AddField(n, r, Kind::Date32()); }
XDicoVariable* XDico::AddTime(std::string_view n, XDicoRef<XTime> r) { return AddField(n, r, Kind::Time()); }
// Takes an XDateTime, type 9; AddDate32 is the one for an XDate, type 6.
XDicoVariable* XDico::AddDate(std::string_view n, XDicoRef<XDateTime> r) { return AddField(n, r, Kind::DateTime()); }
XDicoVariable* XDico::AddAngle(std::string_view n, XDicoRef<XAngle> r) { return AddField(n, r, Kind::Angle()); }

XDicoVariable* XDico::AddOwnString(std::string_view n, XDicoRef<std::string> r, int size) { return AddOwn(n, r, Kind::String(size)); }
XDicoVariable* XDico::AddOwnStringBuffer(std::string_view n, XDicoRef<char> r, int size) { return AddOwn(n, r, Kind::StringBuffer(size)); }
XDicoVariable* XDico::AddOwnShort(std::string_view n, XDicoRef<std::int16_t> r) { return AddOwn(n, r, Kind::Short()); }
XDicoVariable* XDico::AddOwnShortBit(std::string_view n, XDicoRef<std::int16_t> r, int bit) { return AddOwn(n, r, Kind::Bit(kVtShort, bit)); }
XDicoVariable* XDico::AddOwnLong(std::string_view n, XDicoRef<std::int32_t> r) { return AddOwn(n, r, Kind::Long()); }
XDicoVariable* XDico::AddOwnLongWide(std::string_view n, XDicoRef<std::int32_t> r) { return AddOwn(n, r, Kind::LongWide()); }
XDicoVariable* XDico::AddOwnLongBit(std::string_view n, XDicoRef<std::int32_t> r, int bit) { return AddOwn(n, r, Kind::Bit(kVtLong, bit)); }
XDicoVariable* XDico::AddOwnFloat(std::string_view n, XDicoRef<float> r) { return AddOwn(n, r, Kind::Float()); }
XDicoVariable* XDico::AddOwnDouble(std::string_view n, XDicoRef<double> r) { return AddOwn(n, r, Kind::Double()); }
XDicoVariable* XDico::AddOwnDate32(std::string_view n, XDicoRef<XDate> r) { return AddOwn(n, r, Kind::Date32()); }
XDicoVariable* XDico::AddOwnTime(std::string_view n, XDicoRef<XTime> r) { return AddOwn(n, r, Kind::Time()); }
XDicoVariable* XDico::AddOwnDate(std::string_view n, XDicoRef<XDateTime> r) { return AddOwn(n, r, Kind::DateTime()); }
XDicoVariable* XDico::AddOwnAngle(std::string_view n, XDicoRef<XAngle> r) { return AddOwn(n, r, Kind::Angle()); }
// clang-format on

XDicoVariable* XDico::FindOwnVariable(std::string_view name) {
    // Register stores names uncut, so one longer than 40 characters is not found here. In
    // FindVariable the category, the dot and the field share the 40.
    return FindIn(m_own, name.substr(0, 40));
}

XDicoVariable* XDico::FindVariable(std::string_view name) {
    name = name.substr(0, 40);
    if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
        const std::string_view categoryName = name.substr(0, dot);
        const std::string_view field = name.substr(dot + 1);
        XDicoCategory* category = nullptr;
        m_pCurrent = nullptr;
        for (const auto& b : m_bindings) {
            if (EqualsNoCase(b->m_pCategory->m_strName, categoryName)) {
                m_pCurrent = b.get();
                category = b->m_pCategory;
                break;
            }
        }
        // A category not bound here still yields its record, but m_pCurrent stays null.
        // GetVariable can then read a field at a fixed address and returns null for a field of an
        // object.
        if (!category) category = FindCategory(categoryName);
        return category ? FindIn(category->m_fields, field) : nullptr;
    }
    // An own variable hides a field of the same bare name; "CATEGORY.FIELD" still reaches the
    // field.
    if (XDicoVariable* own = FindIn(m_own, name)) {
        m_pCurrent = nullptr;
        return own;
    }
    // The category bound first wins when several have a field of this name.
    for (const auto& b : m_bindings) {
        if (XDicoVariable* v = FindIn(b->m_pCategory->m_fields, name)) {
            m_pCurrent = b.get();
            return v;
        }
    }
    m_pCurrent = nullptr;
    return nullptr;
}

XDicoVariable* XDico::GetVariable(std::string_view name, XDicoVariable& record) {
    // Cleared first, so an unknown name leaves type 0; a later failure leaves the copied type in
    // place. The name must not be a view into this record's own strings, which this line changes.
    record = XDicoVariable();
    if (name.size() > 79) return nullptr;
    std::string_view base = name;
    std::string_view indexPart;
    const size_t bracket = name.find('[');
    if (bracket != std::string_view::npos) {
        base = name.substr(0, bracket);
        indexPart = name.substr(bracket + 1);
    }
    // Besides the record this sets m_pCurrent, on which the resolution below depends.
    XDicoVariable* found = FindVariable(base);
    if (!found) return nullptr;
    record = *found;

    if (!record.m_locator.IsFixed()) {
        // A field of the bound object: only an object of its class reads it.
        record.m_pAddress = m_pCurrent
                                ? record.m_locator.Locate(m_pCurrent->m_pInstance, m_pCurrent->m_instanceType)
                                : nullptr;
        // Locate compares types exactly, using the pointer type given at binding: an object bound
        // as a derived class does not match a field described with its base class.
        if (!record.m_pAddress) return nullptr;
    }

    if (bracket != std::string_view::npos) {
        const std::string text(indexPart);
        int index = 0;
        // Reads the leading number and ignores what follows, so "[2]" and "[2" both give 2, while
        // "[x]" fails.
        if (std::sscanf(text.c_str(), "%d", &index) != 1) return nullptr;
        const std::size_t step = ElementStep(record);
        // A scalar has a count of 1 and so accepts just [0].
        if (step == 0 || index < 0 || static_cast<std::size_t>(index) >= record.m_locator.Count())
            return nullptr;
        // Counted in bytes: element 3 of a 32-bit array lies 3 * 4 = 12 bytes on.
        record.m_pAddress = static_cast<char*>(record.m_pAddress) + step * static_cast<std::size_t>(index);
    }

    // Comes after the index, so "NAME[1]" takes the bit from the second word.
    if (record.IsBit()) {
        const int bit = record.m_nDecimals - kBitDecimalsBase;
        if (record.m_nType == kVtShort) {
            const auto word = *static_cast<const std::int16_t*>(record.m_pAddress);
            record.m_bit.s = bit < 16 ? static_cast<std::int16_t>(word & (1 << bit)) : 0;
        } else {
            const auto word =
                static_cast<std::uint32_t>(*static_cast<const std::int32_t*>(record.m_pAddress));
            // The unsigned shift lets bit 31 be masked without signed overflow. The result is then
            // negative, so test for non-zero rather than above zero.
            record.m_bit.l = bit < 32 ? static_cast<std::int32_t>(word & (1u << bit)) : 0;
        }
        // From here the record reads its own snapshot: later changes to the word do not show, and
        // writing through the address does not reach it.
        record.m_pAddress = &record.m_bit;
    }
    return &record;
}
