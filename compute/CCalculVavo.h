// A computation record of the computation sheet: which computation it is
// (type), its options (flags), the weighting of angles against distances and
// its parameter text (the formula), with the archive and text forms, the two
// field readers every routine uses and the routines of the types built so far.
//
// The document owns its records in sheet order and outlives them; a record
// keeps a plain pointer to its document. While it runs, a record owns its
// working vertices (one per station of its list); they are freed after every
// run (ClearWork), so a record is idle between runs.
#pragma once

#include "compute/CSommetVavo.h"
#include "platform/archive/Serializable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class CPolygonale;
class CStationDocument;
class CStationVavo;
class CVisee;

// The type names, by type code (entry 17 empty), as LoadCalculTypeNames
// last read them from the string table (all empty before).
using XCalculTypeNames = std::array<std::string, 18>;
const XCalculTypeNames& CalculTypeNames();
// Reads the names from the string table: at start-up, once the table holds
// the translations.
void LoadCalculTypeNames();
// Names given in place of the table's (a test's own).
void SetCalculTypeNames(const XCalculTypeNames& names);
// The name of a type code; the empty text for a code without an entry.
const std::string& CalculTypeName(int type);

// The types of the dispatch table (0 to 16 and 18); any other code is unknown.
bool IsKnownCalculType(int type);
// Whether the dispatcher runs the type in this version: a type's routines
// are registered in the dispatch table alone, and every list of types to
// create offers these types only.
bool IsCalculTypeAvailable(int type);
// The types that run, in type order.
std::vector<int> CalculTypesAvailable();
// The name a type is shown and told by: its table name, and for the mean
// plane, which has no entry in the table, its own, so that no list of types
// has a nameless line.
std::string CalculTypeLabel(int type);
// False for a type that runs but whose heights are still to come: a record
// of it asking for heights does not run. True for every other type.
bool IsCalculHeightAvailable(int type);

// The result codes of a run.
enum CalculResult : int { kCalculDone = 1, kCalculStopped = 2, kCalculFailed = 7 };

// What a run of all records tells its caller beyond "done".
struct CalculRunOutcome {
    int records = 0;        // records run
    bool anyFailed = false; // a record returned 7
    bool stopped = false;   // Cancel in a routine, or Yes to the stop question
    bool escaped = false;   // Escape confirmed between records
};

class CCalculVavo : public platform::Serializable {
    KST_DECLARE_SERIAL(CCalculVavo)
public:
    // Flag bits (by value).
    static constexpr std::uint16_t kAltimetrie = 0x2;
    static constexpr std::uint16_t kCompensationAngulaire = 0x4;
    static constexpr std::uint16_t kPasDePointsDeDetail = 0x8;
    static constexpr std::uint16_t kMoyenneInverse = 0x10;
    static constexpr std::size_t kLabelSize = 30;
    // Field buffers of the routines: names, and the widest list the station reader takes.
    static constexpr std::size_t kNameBuffer = 20;
    static constexpr std::size_t kListBuffer = 80;

    // A record of the application's current document.
    CCalculVavo();
    explicit CCalculVavo(CStationDocument* document);
    ~CCalculVavo() override;
    CCalculVavo(const CCalculVavo&) = delete;
    CCalculVavo& operator=(const CCalculVavo&) = delete;

    CStationDocument* GetDocument() const { return m_pDocument; }
    // The formula separator of the record's document ("!" without one).
    char GetSeparator() const;
    void SetDocument(CStationDocument* document) { m_pDocument = document; }
    bool TestFlag(int bit) const { return bit >= 0 && bit < 16 && ((m_wFlags >> bit) & 1u); }
    void SetFlag(int bit, bool on);

    // Stored forms. The archive record is read by the version of the site
    // being read; the text line is "%d %d %s\n" (type, flags, formula).
    void Serialize(platform::Archive& ar) override;
    std::string WriteText() const;
    // Type, flags and formula from one line; false when it lacks the form
    // (the record is then as it was). A negative type reads as its opposite.
    bool ReadText(std::string_view line);

    // Field readers. The buffer size counts the terminating zero of the
    // routines' fixed buffers: a field of size or more characters is refused.
    // False with no message for an empty formula or (next) when no field is left.
    bool GetFirstParam(std::string& field, std::size_t bufferSize);
    // Whether the parameter text opens with a field, so that a type's own
    // syntax message, not the reader's, tells the user what is missing.
    bool HasFirstField() const;
    bool GetNextParam(std::string& field, std::size_t bufferSize);
    // Whether a field follows the last one read (GetNextParam refuses one too long).
    bool HasNextParam() const;

    // The station list into vertices: 1 read (possibly stopped early by a
    // too long name), 0 refused.
    int LoadSommets(bool tolerateMissing);
    // Frees the working vertices (and the stations made for them).
    void ClearWork();
    const std::vector<std::unique_ptr<CSommetVavo>>& GetSommets() const { return m_arrSommets; }
    // The network of a least-squares batch, filled while a record of type 11 runs.
    CPolygonale& GetPolygonale() { return *m_pPolygonale; }
    const CPolygonale& GetPolygonale() const { return *m_pPolygonale; }

    // Runs the record: 1 done, 2 stopped by the user, 7 refused or failed. A
    // run that does not end in 1 leaves the stations and the field book as
    // they were before it.
    int Execute();

    // Routines, by type (Execute calls them through its table).
    int CalculVisees(std::vector<CStationVavo*>& stations, int);
    int PreparePolygonale();
    int CalculPolygonale(std::vector<CStationVavo*>& stations, int);
    int CalculPolygonaleZ(std::vector<CStationVavo*>& stations, int);
    int PrepareCheminement();
    int CalculCheminement(std::vector<CStationVavo*>& stations, int);
    int CalculCheminementZ(std::vector<CStationVavo*>& stations, int);
    int PrepareStationLibre();
    int CalculStationLibre(std::vector<CStationVavo*>& stations, int);
    int CalculStationLibreZ(std::vector<CStationVavo*>& stations, int);
    int PrepareLancee();
    int CalculLancee(std::vector<CStationVavo*>& stations, int);
    int CalculLanceeZ(std::vector<CStationVavo*>& stations, int);
    int CalculStationsAlignees(std::vector<CStationVavo*>& stations, int);
    int CalculReprise(std::vector<CStationVavo*>& stations, int);
    int PrepareLot();
    int CalculLot(std::vector<CStationVavo*>& stations, int);
    int CalculLotZ(std::vector<CStationVavo*>& stations, int);
    int CalculV0Stations(std::vector<CStationVavo*>& stations, int);

    std::int16_t m_nType = -1;
    std::uint16_t m_wFlags = kCompensationAngulaire;
    double m_dPonderation = 1.0; // "Pondération Angles/Distance"
    std::string m_strLabel;      // shown only; at most kLabelSize - 1 characters
    std::string m_strFormule;

private:
    // The repeated-sightings table of one list (two sightings or more).
    void PrintViseesMultiples(const CVisee& mean, const std::vector<CVisee*>& list);
    // The sightings from one station to another that have measures, averaged into mean.
    CVisee* GatherSightings(const CStationVavo& from, const CStationVavo& to, std::vector<CVisee*>& list,
                            CVisee& mean) const;
    int Message(const std::string& text, unsigned style) const;
    // A sighting whose measures are not all numbers refuses the run with a
    // message naming it; true when it did.
    bool RefuseNonFinite(const CVisee& visee) const;
    int Report(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    // The title and column heads of the planimetric compensation table that
    // both traverse kinds print.
    void ReportPlanimetricHeader() const;
    // One pass of the traverse between known points.
    int CheminementPass(std::vector<CStationVavo*>& stations, int pass);
    // A phase of the batch into the progress the dispatcher opens for the
    // record; the passes run elsewhere (the drawing view's compensation)
    // show none, and leave whatever progress is open to its owner.
    void StepLotProgress(int percent, const std::string& text) const;

    CStationDocument* m_pDocument = nullptr;
    std::vector<std::unique_ptr<CSommetVavo>> m_arrSommets;
    std::unique_ptr<CPolygonale> m_pPolygonale;
    std::size_t m_nCursor = std::string::npos; // the character before the last field's closing separator
    bool m_bLotProgress = false;
};

// What a run may change, kept so that a run ending in 2 or 7 gives it back:
// stations (flags, orientation, coordinates and their first values) and
// observations (distance, weights, coordinates, bearing), each kept once.
class CalculRunJournal {
public:
    void Keep(CStationVavo* station);
    void KeepAllStations(CStationDocument& document);
    void KeepViseesFrom(CStationDocument& document, const std::string& station);
    // With the attribute, ATTRIBD is kept too.
    void KeepAllVisees(CStationDocument& document, bool withAttribute = false);
    // Everything kept back as it was; the stations and sights that moved are redrawn.
    void Restore(CStationDocument& document);
    // The refusal of the first kept station or sighting that the run left
    // with a value that is not a number; empty when there is none.
    std::string FirstNonFinite() const;

private:
    void Keep(CVisee& visee);
    struct StationState {
        CStationVavo* station;
        std::uint16_t flags;
        double v0, x, y, z, x0, y0, z0;
    };
    struct ViseeState {
        CVisee* visee;
        double dh, pondDist, pondAngle, x, y, z, g;
    };
    std::unordered_set<const CStationVavo*> m_kept;
    std::vector<StationState> m_stations;
    std::vector<ViseeState> m_visees;
    std::vector<std::pair<CVisee*, std::string>> m_attributes;
};

// Runs every record of the document in order, with progress, Escape polled
// between records and the stop question after a failed record; clears the
// computed marks of every station first.
CalculRunOutcome ExecuteAllCalculs(CStationDocument& document);
// After a successful run: each station's observations recomputed (when
// asked), its computed marks set; then the document's dependent objects.
int ApplyComputedStations(CStationDocument& document, const std::vector<CStationVavo*>& stations,
                          bool recompute);
// Recomputes every observation taken from the station; 0 without a station.
int UpdateStationVisees(CStationDocument& document, CStationVavo* station);
// Averages an observation the document holds with the earlier sightings of
// its point: X, Y over those not known in plan, Z over those not known in
// height, the means written into all of them.
void AverageDoubleVisee(CStationDocument& document, CVisee& visee);
// Gon into [0, 400).
void NormalizeGrades(double& angle);
// A difference of gon into (-200, 200]: two readings either side of north differ by little.
double FoldHalfTurn(double difference);
// Bearing in gon from point 1 to point 2, clockwise from north; 100 for one point.
double ComputeGisement(double x1, double y1, double x2, double y2);
// The height difference of a sighting: distance / tan(zenith); 0 at 100 gon exactly.
double ComputeDenivelee(double zenith, double distance);
// The name of the first measure of the sighting that is not a number (its
// direction, zenith angle, slope or horizontal distance, target height), or
// nullptr when all are numbers.
const char* NonFiniteMeasure(const CVisee& visee);
// The message that refuses a run for a value that is not a number, naming
// where it is (a sighting "de S vers P", a station, a pair).
std::string NonFiniteMessage(const std::string& where, const char* what);
