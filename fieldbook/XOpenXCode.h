// The open codes of one code-extraction run: each coded object met so far
// that its code text has not closed yet, with the name under which the
// object is written (the code name, then a suffix a to z for further
// objects of the same code open at the same time).
//
// The caller makes the list empty, passes it to every observation of the run
// and drops it at the end; the objects outlive the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

class XViseeCodedObject;

struct XOpenXCode {
    const XViseeCodedObject* object = nullptr;
    std::string name;
};

class XOpenCodeList {
public:
    XOpenXCode* Find(const XViseeCodedObject* object);
    // The object's entry, appended (named by GetOpenCodeName) when it has none.
    XOpenXCode& FindOrAdd(const XViseeCodedObject& object);
    void Remove(const XViseeCodedObject* object);
    const std::vector<std::unique_ptr<XOpenXCode>>& Entries() const { return m_entries; }

private:
    std::vector<std::unique_ptr<XOpenXCode>> m_entries;
};

// The name of the object's entry, or a free name for it: the code's name
// with the first suffix (none, then a to z) that no entry bears; z is kept
// once reached. An object whose code the library lacks shows 33929 and is
// named by its code name.
std::string GetOpenCodeName(XOpenCodeList& list, const XViseeCodedObject& object);
