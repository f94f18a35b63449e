// What the program keeps for itself: its folders, the codification library,
// the resource container, the comment list and the graphics-system module.
#pragma once

#include <string>

// The program's folders, as the application's getters give them.
enum class XProgramFolder {
    kBibliotheques,
    kConfig,
    kDessin,
    kEtc,
    kModeles,
    kPilote,
    kTravail,
    kScenes,
    kPendrakeMaps,
    kDrivers,
    kGdal,
    kSymb,
    kUpdate,
};

class XProgramStore {
public:
    virtual ~XProgramStore() = default;

    // A folder of the program, and the setting of one the user can move
    // (false for a fixed one, or when it could not be written).
    virtual std::string GetProgramFolder(XProgramFolder folder) const = 0;
    virtual bool SetProgramFolder(XProgramFolder folder, const std::string& path) = 0;
    // The codification library's folder, and the option that takes its only
    // drawing's codification without asking.
    virtual std::string GetLibraryFolder() const = 0;
    virtual bool IsSingleLibrary() const = 0;
    // An entry of the program's resource container, read whole or written
    // whole (replacing one of the same name and type); false when the
    // container or the entry cannot be read or written.
    virtual bool ReadResourceEntry(const std::string& name, int type, std::string& bytes) = 0;
    virtual bool WriteResourceEntry(const std::string& name, int type, const std::string& description,
                                    const std::string& bytes) = 0;
    // The application's comment list follows the codification loaded.
    virtual void LoadComments(const std::string& codificationPath) = 0;
    virtual void SaveComments(const std::string& codificationPath) = 0;
    // The graphics-system module the platform loads at its next start, stored
    // and read back.
    virtual void SetRecentGsModule(const std::string& name) = 0;
    virtual std::string GetRecentGsModule() const = 0;
};
