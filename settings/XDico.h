// Named, typed variables bound to live program values.
//
// The program's records are described once as categories of fields (the
// category list is shared by every dictionary of the process); a dictionary
// binds a category to one concrete object and reads that object's fields by
// name, "CATEGORY.FIELD" or the bare field name. Each dictionary also keeps
// variables of its own at fixed addresses. Formulas, grids, reports, text
// substitution and dialogs reach program values this way.
//
// A field names its value through an XDicoRef: a fixed address, a member
// pointer of the bound class, or an accessor of it. A field is read only
// through an object of the class it was described with, so a lookup never
// reads through a stale prototype or an object of another type.
#pragma once

#include "settings/XAngle.h"
#include "settings/XDate.h"
#include "settings/XDateTime.h"
#include "settings/XTime.h"
#include "settings/XValueType.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

// Where a variable's value lives: a fixed address, or a function of the bound
// object. count is how many elements an index may reach (1 for a scalar).
class XDicoLocator {
public:
    XDicoLocator() = default;
    XDicoLocator(void* address, std::size_t count) : m_address(address), m_count(count) {}
    XDicoLocator(std::type_index owner, std::function<void*(void*)> locate, std::size_t count)
        : m_owner(owner), m_locate(std::move(locate)), m_count(count) {}

    bool IsFixed() const { return !m_locate; }
    void* Address() const { return m_address; }
    std::type_index Owner() const { return m_owner; }
    std::size_t Count() const { return m_count; }
    // The address inside an object of the owner class; null when the object
    // is null or of another class.
    void* Locate(void* object, std::type_index type) const {
        if (!m_locate) return m_address;
        return object && type == m_owner ? m_locate(object) : nullptr;
    }

private:
    void* m_address = nullptr;
    std::type_index m_owner = typeid(void);
    std::function<void*(void*)> m_locate;
    std::size_t m_count = 1;
};

// A typed reference to a variable's value. Converts from V* (a fixed
// address; {array, n} for an array that an index may reach), from a member
// pointer V T::* or V (T::*)[N] of the bound class T; Member<T> takes an
// inherited member for the derived class, Of<T> an accessor T& -> V*.
template <class V> class XDicoRef : public XDicoLocator {
public:
    XDicoRef(V* address, std::size_t count = 1) : XDicoLocator(address, count) {}
    template <class T>
    XDicoRef(V T::*member)
        : XDicoLocator(
              typeid(T), [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }, 1) {}
    template <class T, std::size_t N>
    XDicoRef(V (T::*member)[N])
        : XDicoLocator(
              typeid(T), [member](void* o) -> void* { return &(static_cast<T*>(o)->*member)[0]; }, N) {}

    template <class T> static XDicoRef Member(V T::*member) { return XDicoRef(member); }
    template <class T, class F> static XDicoRef Of(F accessor, std::size_t count = 1) {
        return XDicoRef(XDicoLocator(
            typeid(T), [accessor](void* o) -> void* { return accessor(*static_cast<T*>(o)); }, count));
    }

private:
    explicit XDicoRef(XDicoLocator locator) : XDicoLocator(std::move(locator)) {}
};

// A character buffer of a fixed size: the array itself is the one value.
template <> class XDicoRef<char> : public XDicoLocator {
public:
    XDicoRef(char* address) : XDicoLocator(address, 1) {}
    template <class T>
    XDicoRef(char T::*member)
        : XDicoLocator(
              typeid(T), [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }, 1) {}
    template <class T, std::size_t N>
    XDicoRef(char (T::*member)[N])
        : XDicoLocator(
              typeid(T), [member](void* o) -> void* { return &(static_cast<T*>(o)->*member)[0]; }, 1) {}
};

// What a caller copies a bound value into, one member per kind.
struct XDicoValue {
    std::int16_t m_nShort = 0; // code 1
    std::int32_t m_nLong = 0;  // code 2
    float m_fFloat = 0.0f;     // code 3
    double m_dDouble = 0.0;    // code 4
    std::uint32_t m_nDay = 0;  // code 6
    XTime m_time;              // code 7
    XDateTime m_dateTime;      // codes 7 (as a fraction of a day) and 9
    std::string m_strText;     // code 5
    XAngle m_angle;            // code 10
};

// One variable: its kind, its presentation and where its value lives.
class XDicoVariable {
public:
    XDicoVariable() = default;
    XDicoVariable(const XDicoVariable& other) { *this = other; }
    XDicoVariable& operator=(const XDicoVariable& other);

    int m_nType = 0;
    int m_nWidth = 0;
    // Decimals of numbers; 16 + n for bit n; -1 (std::string) or 0 (buffer) for text.
    int m_nDecimals = 0;
    // The value's address: set for fixed variables, and in the copies that
    // XDico::GetVariable resolves; null in a category's record of a field of
    // the bound object.
    void* m_pAddress = nullptr;
    XDicoLocator m_locator;
    std::string m_strName;        // upper case
    std::string m_strDescription; // empty when none

    void SetName(std::string_view name);
    XDicoVariable* SetDecimals(int decimals);
    bool IsBit() const {
        return (m_nType == kVtShort || m_nType == kVtLong) && m_nDecimals >= kBitDecimalsBase;
    }

    // Copies the value at m_pAddress into the holder by type code; returns the
    // type code. Without an address the holder is left at its defaults.
    int GetValue(XDicoValue& holder) const;
    // -1, 0 or 1 against the holder's member of the same kind, for codes 1 to
    // 5; every other code compares equal. A NaN compares equal.
    int CompareValue(const XDicoValue& holder) const;

private:
    friend class XDico;
    // The isolated bit of a bit variable, which m_pAddress then points at.
    union {
        std::int16_t s;
        std::int32_t l;
    } m_bit{};
};

struct XDicoCategory {
    std::vector<std::unique_ptr<XDicoVariable>> m_fields; // registration order
    void* m_pInstance = nullptr;                          // may be null
    std::type_index m_instanceType = typeid(void);
    std::string m_strName; // upper case
};

struct XDicoBinding {
    XDicoCategory* m_pCategory = nullptr;
    void* m_pInstance = nullptr; // may be null
    std::type_index m_instanceType = typeid(void);
};

class XDico {
public:
    XDico() = default;
    XDico(const XDico&) = delete;
    XDico& operator=(const XDico&) = delete;
    virtual ~XDico() = default;

    // Null name: empties the bindings, returns 0. A category of that name
    // (case-insensitive) is bound to the instance, returns 0; otherwise it is
    // created with the instance as its registration instance, bound and made
    // current, returns 1.
    int AddCategory(const char* name) { return AddCategoryImpl(name, nullptr, typeid(void)); }
    template <class T> int AddCategory(const char* name, T* instance) {
        return AddCategoryImpl(name, instance, typeid(T));
    }
    // Null name: empties the bindings, returns 1. Unknown name: 0, nothing
    // changes. Otherwise binds (or rebinds) the category, makes it current, 1.
    // The name's length is taken here, where a literal's is known.
    int SetCategory(const char* name) { return SetCategory<void>(name, nullptr); }
    template <class T> int SetCategory(const char* name, T* instance) {
        if (!name) {
            Unbind();
            return 1;
        }
        return SetCategoryImpl(name, instance, typeid(T));
    }
    XDicoCategory* GetBoundCategory(int index) const;
    static XDicoVariable* GetVariableAt(std::string_view categoryName, int index);
    static void ClearCategory(std::string_view name);
    static XDicoCategory* FindCategory(std::string_view name);

    // Fields of the current category; null when nothing is bound.
    XDicoVariable* AddString(std::string_view name, XDicoRef<std::string> ref, int size);
    XDicoVariable* AddStringBuffer(std::string_view name, XDicoRef<char> ref, int size);
    XDicoVariable* AddShort(std::string_view name, XDicoRef<std::int16_t> ref);
    XDicoVariable* AddShortBit(std::string_view name, XDicoRef<std::int16_t> ref, int bit);
    XDicoVariable* AddLong(std::string_view name, XDicoRef<std::int32_t> ref);
    XDicoVariable* AddLongWide(std::string_view name, XDicoRef<std::int32_t> ref);
    XDicoVariable* AddLongBit(std::string_view name, XDicoRef<std::int32_t> ref, int bit);
    XDicoVariable* AddFloat(std::string_view name, XDicoRef<float> ref);
    XDicoVariable* AddDouble(std::string_view name, XDicoRef<double> ref);
    XDicoVariable* AddDate32(std::string_view name, XDicoRef<XDate> ref);
    XDicoVariable* AddTime(std::string_view name, XDicoRef<XTime> ref);
    XDicoVariable* AddDate(std::string_view name, XDicoRef<XDateTime> ref);
    XDicoVariable* AddAngle(std::string_view name, XDicoRef<XAngle> ref);

    // The dictionary's own variables, at fixed addresses.
    XDicoVariable* AddOwnString(std::string_view name, XDicoRef<std::string> ref, int size);
    XDicoVariable* AddOwnStringBuffer(std::string_view name, XDicoRef<char> ref, int size);
    XDicoVariable* AddOwnShort(std::string_view name, XDicoRef<std::int16_t> ref);
    XDicoVariable* AddOwnShortBit(std::string_view name, XDicoRef<std::int16_t> ref, int bit);
    XDicoVariable* AddOwnLong(std::string_view name, XDicoRef<std::int32_t> ref);
    XDicoVariable* AddOwnLongWide(std::string_view name, XDicoRef<std::int32_t> ref);
    XDicoVariable* AddOwnLongBit(std::string_view name, XDicoRef<std::int32_t> ref, int bit);
    XDicoVariable* AddOwnFloat(std::string_view name, XDicoRef<float> ref);
    XDicoVariable* AddOwnDouble(std::string_view name, XDicoRef<double> ref);
    XDicoVariable* AddOwnDate32(std::string_view name, XDicoRef<XDate> ref);
    XDicoVariable* AddOwnTime(std::string_view name, XDicoRef<XTime> ref);
    XDicoVariable* AddOwnDate(std::string_view name, XDicoRef<XDateTime> ref);
    XDicoVariable* AddOwnAngle(std::string_view name, XDicoRef<XAngle> ref);

    // The record itself (first 40 characters of the name), or null. Sets the
    // current binding to where it was found.
    virtual XDicoVariable* FindVariable(std::string_view name);
    virtual XDicoVariable* FindOwnVariable(std::string_view name);
    // Fills record with a copy whose address is resolved in the bound object;
    // "NAME[i]" reaches element i. Null (record of type 0 when not found) for
    // an unknown name, a bad or out-of-range index, a field whose category
    // is not bound here to an object of its class, or a name of more than 79
    // characters.
    XDicoVariable* GetVariable(std::string_view name, XDicoVariable& record);

    const std::vector<std::unique_ptr<XDicoVariable>>& OwnVariables() const { return m_own; }
    const XDicoBinding* CurrentBinding() const { return m_pCurrent; }

    // The bindings as they stand, and their return (the current one included).
    struct Bindings {
        std::vector<XDicoBinding> bound;
        const XDicoCategory* current = nullptr;
    };
    Bindings SaveBindings() const;
    void RestoreBindings(const Bindings& saved);

private:
    int AddCategoryImpl(const char* name, void* instance, std::type_index type);
    int SetCategoryImpl(std::string_view name, void* instance, std::type_index type);
    XDicoBinding* Bind(XDicoCategory* category, void* instance, std::type_index type);
    void Unbind();
    struct Kind;
    XDicoVariable* AddField(std::string_view name, const XDicoLocator& ref, const Kind& kind);
    XDicoVariable* AddOwn(std::string_view name, const XDicoLocator& ref, const Kind& kind);

    std::vector<std::unique_ptr<XDicoVariable>> m_own;
    std::vector<std::unique_ptr<XDicoBinding>> m_bindings;
    // Bindings emptied and kept for the next ones: a check binds its
    // records afresh for each entity it reads.
    std::vector<std::unique_ptr<XDicoBinding>> m_spare;
    XDicoBinding* m_pCurrent = nullptr;
};

// Gives a dictionary back with the bindings it had when the scope began: a
// caller that binds objects of its own for a while leaves no binding to them
// behind once they may be gone. A null dictionary is left alone.
class XDicoBindingScope {
public:
    explicit XDicoBindingScope(XDico* dico) : m_pDico(dico) {
        if (m_pDico) m_saved = m_pDico->SaveBindings();
    }
    ~XDicoBindingScope() {
        if (m_pDico) m_pDico->RestoreBindings(m_saved);
    }
    XDicoBindingScope(const XDicoBindingScope&) = delete;
    XDicoBindingScope& operator=(const XDicoBindingScope&) = delete;

private:
    XDico* m_pDico;
    XDico::Bindings m_saved;
};
