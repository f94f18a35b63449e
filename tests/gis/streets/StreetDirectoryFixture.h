// A street directory of a few communes in an SQLite database with the two
// tables of the delivered file, opened as the application opens it.
#pragma once

#include "gis/streets/XStreetDirectory.h"
#include "settings/XMessageHook.h"
#include "tests/grids_data/OdbcFixture.h"

#include <string>
#include <vector>

namespace kst::test {

// Commune and Street only gather SQL text in m_rows; OpenDirectory writes it all to the file and
// then opens it. A test therefore queues its rows first, since a row queued later stays out of the
// database.
class StreetDirectoryFixture : public OdbcFixture {
protected:
    void SetUp() override {
        OdbcFixture::SetUp();
        m_previous = SetXMessageHandler([this](unsigned style, const std::string& text) {
            m_messages.push_back(text);
            m_styles.push_back(style);
            return kIdOk;
        });
        // Sets the path only. The file exists once Make has run, so a test that skips
        // OpenDirectory works with a directory that is absent.
        m_db = m_dir / "Fantoir.dll";
    }
    void TearDown() override {
        streets::Reset();
        // The recording handler captures this fixture, so the previous one has to be back before
        // the fixture is destroyed.
        SetXMessageHandler(m_previous);
    }
    // The tables, then rows given as SQL.
    void Make(const std::string& rows) {
        // The INSERT statements of Commune and Street name no columns, so their values must keep
        // to this column order.
        Sqlite(m_db, "CREATE TABLE Voies (VCodeDepartement TEXT, VCleRivoli TEXT, VLibelle TEXT, "
                     "VCodeCommune TEXT, CodeNature TEXT, IdVoie TEXT);"
                     "CREATE TABLE Communes (CCodeDepartement TEXT, CCleRivoli TEXT, CLibelle TEXT, "
                     "CCodeCommune TEXT, ZIPCode TEXT);" +
                         rows);
    }
    void Commune(const std::string& dep, const std::string& code, const std::string& name,
                 const std::string& zip) {
        m_rows += "INSERT INTO Communes VALUES (" + Q(dep) + ",'K'," + Q(name) + "," + Q(code) + "," +
                  Q(zip) + ");";
    }
    void Street(const std::string& dep, const std::string& commune, const std::string& nature,
                const std::string& name, const std::string& id) {
        m_rows += "INSERT INTO Voies VALUES (" + Q(dep) + ",'R'," + Q(name) + "," + Q(commune) + "," +
                  Q(nature) + "," + Q(id) + ");";
    }
    bool OpenDirectory() {
        Make(m_rows);
        return streets::Open(ConnectionText(m_db), m_db.string());
    }
    static std::string Q(const std::string& v) {
        std::string out = "'";
        // Doubles each apostrophe, as an SQL literal requires: L'UNION becomes 'L''UNION'.
        for (char c : v)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }

    std::filesystem::path m_db;
    std::string m_rows;
    std::vector<std::string> m_messages;
    std::vector<unsigned> m_styles;

private:
    XMessageHandler m_previous;
};

} // namespace kst::test
