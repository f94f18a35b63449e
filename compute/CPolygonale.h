// The network of a least-squares batch: its vertices, built from the
// stations of the record's list and the document's observations, the
// consistency checks of their sightings, the approximate values that the
// adjustment corrects and the publication of the vertices to the stations.
//
// The computation record embeds the network; the network owns its vertices
// and keeps a plain pointer to the document, which outlives it.
#pragma once

#include "compute/CSommetCalcul.h"
#include "compute/NameIndex.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class CStationDocument;
class CSommetVavo;
class CVisee;

class CPolygonale {
public:
    CPolygonale();
    ~CPolygonale();
    CPolygonale(const CPolygonale&) = delete;
    CPolygonale& operator=(const CPolygonale&) = delete;

    void SetDocument(CStationDocument* document) { m_pDocument = document; }
    CStationDocument* GetDocument() const { return m_pDocument; }

    // Network operations.
    CSommetCalcul* FindSommet(std::string_view name) const;
    // The vertex that the sighting at i of list names (its station, or its
    // point), through the caller's memory of the ends it found before.
    CSommetCalcul* FindEnd(SightingEnds& memory, const std::vector<CVisee*>& list, std::size_t i,
                           bool station) const;
    int IndexOf(const CSommetCalcul* vertex) const;
    // Releases the run's stations, deletes every vertex.
    void RemoveAll();
    void ReleaseStations();
    // Gives every plain point of the network a document station for the run.
    void EnsureStations();
    // The vertices into their document stations, what they know left alone;
    // the largest coordinate change written. Without heights the stations
    // keep their Z: the approximation fixes heights nothing gives at 100 m.
    double PublishToStations(bool heights = true);

    // Assembly from the field book for the stations of the record's vertices
    // (every station when none are given).
    void BuildFromFieldBook(const std::vector<std::unique_ptr<CSommetVavo>>* selected);
    CSommetCalcul* AddPointSommet(CVisee& visee, const std::vector<CVisee*>* sightings);
    CSommetCalcul* AddStationSommet(CStationVavo& station, const std::vector<CVisee*>* sightings);
    void SyncAllAliases();
    int CheckAllSightings();

    // The approximate computation: true when a floating block was moved
    // onto placed vertices.
    bool ComputeApproximate();
    void Propagate(bool heightOnly, bool print);
    void OrderForApproximation();

    // The approximate computation that runs (none: 0); its rules change no
    // sighting, so what a vertex reads of them once holds until it ends.
    std::uint64_t RulesRun() const { return m_bNamesHeld ? m_nRulesRun : 0; }

    // Report line of level -1 to the document.
    void Print(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    std::vector<std::unique_ptr<CSommetCalcul>> m_sommets;
    int m_nDetermined = 0;
    int m_nPlaced = 0;
    std::uint8_t m_nOption = 0; // 1: detail lines and the table
    // The adjustment's limits. Dense factorisations grow with the cube of
    // the unknowns: measured on grid networks, a dense batch of 20 vertices
    // takes as long as a sparse one, of 45 twice as long, of 500 sixty
    // times. From kSparseSommets vertices on, the plane and the heights are
    // solved with sparse ones (the same minimum). m_nSparse forces one
    // kind: -1 by size, 0 dense, 1 sparse.
    static constexpr std::size_t kSparseSommets = 20;
    int m_nMaxIterations = 100;
    int m_nSparse = -1;
    bool UsesSparseSolver() const;
    double m_dLargestChange = 0.0;
    CSommetCalcul* m_pOrigin = nullptr;

private:
    bool IsSelected(const CStationVavo* station) const;
    // Adds a vertex at the end, and to the index by name.
    CSommetCalcul* Append(std::unique_ptr<CSommetCalcul> vertex);
    // The vertex of the station, made unless the network has one of its
    // name (added tells which); none for a station without a name.
    CSommetCalcul* StationSommet(CStationVavo& station, const std::vector<CVisee*>* sightings, bool& added);
    // A vertex's memory of its ends made anew, every end unknown.
    void ForgetEnds(SightingEnds& memory, std::size_t size) const;
    // Moves the vertex at from to the index to, keeping the others' order.
    void Move(int from, int to);
    // Tells the vertices from first to end where they now stand.
    void Renumber(std::size_t first, std::size_t end);
    // Every vertex from first on loses what it derived (0x8 unless known, 0x40 unless fixed).
    void DropDerivedFrom(int first);

    // Who reads whom in the rules of the approximate values, and the states
    // the rules last saw, while one approximate computation runs.
    struct Propagation;
    void BuildPropagation(Propagation& p);
    std::unique_ptr<Propagation> m_pPropagation;
    // While the approximate values are computed no vertex or sighting is
    // renamed: what FindEnd remembered needs no check of the names.
    bool m_bNamesHeld = false;
    bool m_bAssembling = false; // BuildFromFieldBook runs: it renames no vertex
    std::uint64_t m_nRulesRun = 0;

    CStationDocument* m_pDocument = nullptr;
    const std::vector<std::unique_ptr<CSommetVavo>>* m_pSelected = nullptr;
    std::vector<const CStationVavo*> m_selected; // the stations of m_pSelected, sorted, while assembling
    // While assembling, every observation sorted by point name (equal names
    // in document order): a station's sightings on it without a walk of the
    // field book.
    const std::vector<CVisee*>* m_pByPoint = nullptr;
    // The vertices by name (views of their own names when long), for FindSommet.
    mutable NameIndex<CSommetCalcul> m_byName;
    // Moves on whenever a vertex comes or goes: what FindEnd remembered
    // before may name a vertex no longer there, or miss one now there.
    mutable std::uint64_t m_nGeneration = 1;
    // Moves on whenever vertices may have gone (or been renamed where the
    // index could not tell): every end FindEnd remembered is forgotten.
    mutable std::uint64_t m_nRemovals = 1;
};

// The free station of at least two sightings carrying the target's
// coordinates: a plane similarity by the normal equations; false when singular.
bool SolveFreeStationSimilarity(const std::vector<CVisee*>& sightings, double& x, double& y, double& v0);
