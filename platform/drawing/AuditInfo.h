// What an audit of a drawing found, finding by finding: an error (a name,
// the invalid value, what the check expects, the value put in its place)
// or an information line. The recovery of a damaged drawing reports to
// one; the program's collector derives from it to show the findings.
#pragma once

#include <string>

namespace platform::drawing {

class AuditInfo {
public:
    struct MsgInfo {
        std::string name, value, validation, defaultValue;
        bool isError = false;
    };
    virtual ~AuditInfo() = default;

    // Whether the audit repairs what it finds (the default value is put in).
    bool fixErrors() const { return m_fix; }
    void setFixErrors(bool fix) { m_fix = fix; }
    int numErrors() const { return m_errors; }
    int numFixes() const { return m_fixes; }
    // Counts a finding (and its repair when fixing).
    void errorsFound(int count) {
        m_errors += count;
        if (m_fix) m_fixes += count;
    }

    virtual void printError(const std::string& name, const std::string& value, const std::string& validation,
                            const std::string& defaultValue) {
        setLastInfo({name, value, validation, defaultValue, true});
    }
    virtual void printInfo(const std::string& text) { setLastInfo({text, {}, {}, {}, false}); }
    virtual const MsgInfo& getLastInfo() const { return m_last; }
    virtual void setLastInfo(const MsgInfo& info) { m_last = info; }

private:
    MsgInfo m_last;
    bool m_fix = false;
    int m_errors = 0, m_fixes = 0;
};

} // namespace platform::drawing
