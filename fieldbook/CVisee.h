// One line of the field book: a sighting from a station to a target point, a
// point of known coordinates, a GNSS position, a detected point or a stake-out
// record, with its archive record (gated by the file version), its text line,
// its selection line and its JSON text for the cloud device link.
//
// The document owns its observations (in field-book order) and outlives them;
// an observation keeps a plain pointer to its document. The station is named,
// not held: the document finds it by name. The observation is a drawing
// entity of kind 13; its own archive record stands in place of the common
// entity record.
#pragma once

#include "entities/XEntity.h"
#include "fieldbook/CDetectionData.h"
#include "platform/archive/Archive.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CViseeDocument;
class CViseeStation;
class CShapeAttribute;
class XOpenCodeList;
class XSommetReseau;
class XViseeCodeNode;
class XViseeCodedObject;

// A multimedia object linked to an observation. The observation tells each
// linked object when it moves and when it goes away, so that no object keeps
// a pointer to a dead observation.
class CViseeMultimediaLink {
public:
    virtual void UpdatePositionFromVisee() = 0;
    virtual void ViseeDestroyed() = 0;

protected:
    ~CViseeMultimediaLink() = default;
};

// The ten free texts of an observation (ATTRIBA .. ATTRIBJ). Most
// observations carry none, so their room is made at the first write through
// a non-const form: a large site then takes some 300 bytes less for each of
// its observations. Reading through the const forms never makes room.
class CViseeAttributes {
public:
    static constexpr std::size_t kCount = 10;
    using Texts = std::array<std::string, kCount>;
    using value_type = std::string;
    using iterator = std::string*;
    using const_iterator = const std::string*;

    CViseeAttributes() = default;
    CViseeAttributes(const CViseeAttributes& other);
    CViseeAttributes& operator=(const CViseeAttributes& other);
    CViseeAttributes(CViseeAttributes&&) noexcept = default;
    CViseeAttributes& operator=(CViseeAttributes&&) noexcept = default;
    ~CViseeAttributes() = default;

    const std::string& operator[](std::size_t i) const { return m_texts ? (*m_texts)[i] : Empty()[i]; }
    std::string& operator[](std::size_t i) { return Room()[i]; }
    static constexpr std::size_t size() { return kCount; }
    const_iterator begin() const { return m_texts ? m_texts->data() : Empty().data(); }
    const_iterator end() const { return begin() + kCount; }
    iterator begin() { return Room().data(); }
    iterator end() { return begin() + kCount; }
    // Every text empty, and the room given back.
    void clear() { m_texts.reset(); }
    // Whether some text is not empty (room made but left empty counts as none).
    bool HasAny() const;
    bool operator==(const CViseeAttributes& other) const;

private:
    static const Texts& Empty();
    Texts& Room() {
        if (!m_texts) m_texts = std::make_unique<Texts>();
        return *m_texts;
    }
    std::unique_ptr<Texts> m_texts;
};

class CVisee : public XEntity {
    KST_DECLARE_SERIAL(CVisee)
public:
    // FLAGS bits.
    enum : std::uint32_t {
        kKnownXY = 0x1,
        kKnownZ = 0x2,
        kAnglesOnly = 0x8,
        kDecoderState = 0x10,
        kWithDistance = 0x20,
        kPondDist = 0x40,
        kPondAngle = 0x80,
        kLocalisee = 0x100,
        kRfu = 0x800,
        kNextStation = 0x1000,
        kIsStation = 0x2000,
        kStakeOutMember = 0x4000,
        kStakeOut = 0x8000,
        kCalibration = 0x10000,
        kPondAlt = 0x20000,
    };
    static constexpr int kAttributeCount = static_cast<int>(CViseeAttributes::kCount); // ATTRIBA .. ATTRIBJ
    // The point name that marks an observation the repair of a loaded file leaves alone.
    static constexpr const char* kUntouchable = "#{[|}";

    CVisee();
    // An observation about to be read from a site into that document, under
    // an identity reserved for it (it may be made on another thread than
    // the interface's): neither the current document nor the clock is
    // asked, since the record gives its date (Load asks the clock for the
    // files that do not).
    CVisee(CViseeDocument* document, ReservedIdentity identity);
    ~CVisee() override;

    // An observation is made alone, or in a block of room made at once for
    // many (a site's read: the heap is asked once per block, the pages come
    // on the thread that fills them, and the observations lie side by side).
    // Either way each observation has one owner and may go at any time;
    // its room says which it came from, and a block goes with the last of
    // its observations, on whichever thread that is.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* object) noexcept;
    static void operator delete(void*, void*) noexcept {}
    class Room {
    public:
        explicit Room(std::size_t count);
        ~Room();
        Room(const Room&) = delete;
        Room& operator=(const Room&) = delete;
        // The room of the next observation (to make with new (where) CVisee),
        // or null once all count were handed out; from any thread.
        void* Next();
        // Rooms of perRoom observations each (at most PerLargePage()),
        // enough for count, reserved together and not touched here, so that
        // the threads that fill them make their pages. They lie in blocks of
        // a large page each (where the system gives them), and a block's
        // memory goes back to the system with the last observation in it.
        static std::vector<std::unique_ptr<Room>> MakeMany(std::size_t count, std::size_t perRoom);
        static std::size_t PerLargePage();

    private:
        friend class CVisee;
        struct Block;
        Room(Block* block, char* first, std::size_t count) : m_block(block), m_first(first), m_count(count) {}
        Block* m_block;
        char* m_first;
        std::size_t m_count;
        std::atomic<std::size_t> m_next{0};
    };
    CVisee(const CVisee&) = delete;
    CVisee& operator=(const CVisee&) = delete;

    // Every field back to its default; the observation's identity, the
    // detection record and bits, ATTRIBRFU and both lists stay; the network
    // vertex is dropped untold.
    void InitMesures();
    // A new observation, not filed, with the measured and descriptive fields copied.
    std::unique_ptr<CVisee> Duplicate() const;
    // The measured part of another observation; names, code and links stay.
    void CopyMeasurement(const CVisee& source);

    // Predicates.
    bool IsKnownXY() const { return (m_nFlags & (kKnownXY | kStakeOut)) == kKnownXY; }
    bool IsGPS() const { return m_dLatitude != 0.0 && m_dLongitude != 0.0 && !(m_nFlags & kLocalisee); }
    bool IsGeoreferenced() const { return IsKnownXY() || IsGPS(); }
    bool IsZGeoreferenced() const { return (m_nFlags & kKnownZ) || IsGPS(); }
    bool IsLocalisee() const { return (m_nFlags & kLocalisee) != 0; }
    bool HasMeasures() const { return m_dAz != 0.0 || m_dDsp != 0.0 || m_dDz != 0.0; }
    bool IsAngleOnly() const {
        return m_dDsp == 0.0 && m_dXpt == 0.0 && m_dYpt == 0.0 && m_dZpt == 0.0 &&
               (m_dAz != 0.0 || m_dDz != 0.0);
    }
    bool HasHeight() const { return m_dZpt != 0.0 || m_dHp != 0.0; }
    // One FLAGS bit by its number; Set also refreshes the drawing mirror.
    bool Is(int bit) const { return bit >= 0 && bit < 32 && (m_nFlags >> bit) & 1u; }
    void Set(int bit, bool on);
    double& DzRef() { return m_dDz; }

    // Computations from the station (angles in gon, lengths in metres).
    static constexpr double kEarthRadius = 6367250.0;
    // DZ less the curvature and refraction when the document corrects them.
    double GetDzCorrige() const;
    // DH = DHC from DSP, the corrected zenith angle and the scale factor; returns DH.
    double ComputeDh();
    // DH without the scale factor: the horizontal distance on the ground,
    // which heights are computed from.
    double GetDhMesuree() const;
    // Bearing, horizontal distance and coordinates from the station. Known
    // coordinates stay and are compared (reported with report on). Returns 1,
    // or 2 when the user cancelled a tolerance report, which ends a batch.
    int ComputeCoord(const CViseeStation& station, CViseeDocument& document, bool report);
    // The sighting that reaches (x, y, z) from its station, or the GNSS
    // position of the point; true when it changed.
    bool SetCoord(double x, double y, double z);
    // Moves the target point by the code operators, in metres: lateral
    // (left of the station-to-point line) and a (along it) from the station,
    // then x (across), p (along), perpendicular (left) and s (mirror through
    // the reference, at s) from the reference observation, then dz in
    // height. Operators of a station or reference within 0.1 mm of the point
    // are skipped. True when the point moved (the document is then marked).
    bool ApplyOperators(double a, double lateral, double p, double x, double s, double perpendicular, double dz,
                        const CViseeStation* station, const CVisee* reference);
    // The previous observation takes the current one's Z, its prism height
    // following, when both Z are known (non-zero); false otherwise.
    static bool ReplaceZ(CVisee& previous, const CVisee& current);
    void SetHauteurPrisme(double height);
    void SetConstantePrisme(double constant);
    void SetConstanteAntenne(double constant);
    // Carries an edit of the field book into the dependent values; returns 1.
    int ApplyEdit(const CVisee& old);
    // Pole tilt.
    double GetCanneOffset() const;
    // The shift of the tilted pole into the given values, or (when none is
    // given) into the observation's own unknown coordinates.
    void ApplyCanneCorrection(double* x = nullptr, double* y = nullptr, double* z = nullptr);
    void UpdateCanneUncertainty();
    bool GetCorrectedGnssPosition(double& longitude, double& latitude, double& height) const;
    void CopyGnssPosition(CVisee& target) const;
    // The mean of repeated sightings (angles averaged across 0/400).
    void AverageOf(const std::vector<CVisee*>& list);
    void SetNumScu(int plane);
    bool AlignHeightOn(const CVisee& other);
    void ClearComputedCoords();

    // Entity part.
    CViseeDocument* GetDocument() const { return m_pDocument; }
    // Also gives the entity base the document's entity side, when it has one.
    void SetDocument(CViseeDocument* document);
    // Refreshes the drawing mirror through the document (DWG or DGN by the mode).
    void UpdateMirror();
    // The archive index: the position in the document's array, -1 when new.
    std::int64_t GetArchiveIndex() const { return m_nArchiveIndex; }
    void SetArchiveIndex(std::int64_t index) { m_nArchiveIndex = index; }
    // The archive index under its former name, kept for the document until it
    // calls GetArchiveIndex; it hides the entity identity on CVisee only.
    std::int64_t GetIdentity() const { return m_nArchiveIndex; }
    void SetIdentity(std::int64_t index) { m_nArchiveIndex = index; }
    // The handle that names the observation to the cloud device while it
    // lives (the JSON "ident", the low bits of the entity identity); stored nowhere.
    std::uint32_t GetJsonHandle() const { return static_cast<std::uint32_t>(XEntity::GetIdentity()); }
    const std::string& GetJsonText() const { return GetJson(); }

    // Geometry of the entity part.
    int GetVertexCount() const override { return 1; }
    std::array<double, 3> GetVertex(int) const override { return {m_dXpt, m_dYpt, 0.0}; }
    // XPT, YPT within (x min, y min, x max, y max), bounds included.
    bool IntersectsRect(const double rect[4]) const override {
        return m_dXpt >= rect[0] && m_dXpt <= rect[2] && m_dYpt >= rect[1] && m_dYpt <= rect[3];
    }
    // -2 with the point written to result (and the last hit point) when the
    // pick lies in plan strictly within the tolerance, else 0.
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    // The extents shrunk to the point itself.
    void SetPointExtents();
    // The extents a little past the point; then the mirror and the cloud device follow.
    void UpdateExtents() override;
    // The colour members take the colour the document resolves for the observation.
    std::string& WriteJsonColor(std::string& out) const override;
    // The observation is its own record: nothing is read back from its DWG mirror.
    void ReadDwg(const platform::drawing::ObjectId&) override {}
    // The mirror: an XDbVisee point, made when the run-time classes are
    // registered, at the point (its height in a 3D drawing) or, for a
    // sighting of angles only, at its station; moved to XPT, YPT, ZPT (that one
    // to its station's X, Y, Z).
    bool WriteDwg(platform::drawing::ObjectId space) override;
    void UpdateDwgEntity() override;
    // The same in the DGN database: an XDgVisee line of zero length, made
    // when its class is registered, in a model or a cell; moved with the
    // observation. Reading it back takes its position (its height in a 3D
    // drawing only), except for a sighting of angles only, whose mirror
    // stands at its station.
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void UpdateDgnElement() override;
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    // Erases the DWG mirror; the views hear of it when there was one.
    void EraseDwgObject() override;
    // The plain cross at (XPT, YPT, 0) with the entity's pen, and at
    // (XPT, YPT, ZPT) on a vector device.
    void DrawCross(XDeviceContext& dc, const XEntityView& view);
    void DrawVector(AdaptedDC& device, bool withProperties) override;

    // Links that the observation does not own.
    void AddCodeVertex(XViseeCodeNode* vertex);
    void RemoveCodeVertex(XViseeCodeNode* vertex);
    XViseeCodeNode* GetFirstCodeVertex() const {
        return m_codeVertices.empty() ? nullptr : m_codeVertices.front();
    }
    const std::vector<XViseeCodeNode*>& GetCodeVertices() const { return m_codeVertices; }

    // Ties to the coded objects (the nodes of the code-vertex list).
    // Rewrites CODE from the nodes, naming each object by its entry in the
    // run's open-code list.
    void ExtractCodes(XOpenCodeList& open);
    // The same, under the name the drawing's code extraction knows it by.
    void RebuildCodeFromObjects(XOpenCodeList& open);
    // The n-th (1-based) attribute of that field among the linked shape
    // records of that table, ordered by the sort field when one is given (a
    // trailing " DESC" on it orders downwards, as ascending false does).
    const CShapeAttribute* FindShapeAttribute(const std::string& table, const std::string& field, int n,
                                              const std::string* sortField, bool ascending) const;
    // Moves the point by the surveyor's offset operators (metres): along (a)
    // and across (l1, positive left) the line from the station, and from the
    // reference observation's point: across the segment (x), along it (p),
    // across it (l2), and its mirror (s); then z. Either reference may be none.
    void ApplyOffsetOperators(double a, double l1, double p, double x, double s, double l2, double z,
                              const CViseeStation* station, const CVisee* reference);
    // Renames the point, and the point in every construction reference.
    void RenamePoint(const std::string& oldName, const std::string& newName);
    // COGORAYON from the construction reference "!M!" or "!C!".
    void UpdateCogoRadius();
    bool IsUsedByObject(const XViseeCodedObject& object) const;
    // Whether the observation may go: never under a contour; asked when coded
    // objects use it (Yes detaches their nodes); its sketch vertex lets go.
    bool ConfirmDelete();
    // Each coded object with a node on the observation rebuilds itself from
    // the codification, once per node; from another thread than the
    // interface's, the rebuild is posted to the interface thread instead.
    void UpdateCodes();
    // Destroys every coded object with a node on the observation.
    void DeleteCodeObjects();
    // Takes the observation's nodes out of their objects (a symbol reached
    // through another than its first node is destroyed whole).
    void DetachCodeObjects();
    // Told when an observation that anchors a network vertex goes, so that
    // the vertex forgets it (the sketch lives above the field book);
    // returns the releaser installed before.
    using SommetReleaser = void (*)(XSommetReseau*);
    static SommetReleaser SetSommetReleaser(SommetReleaser releaser);
    void AddMultimedia(CViseeMultimediaLink* object);
    void RemoveMultimedia(CViseeMultimediaLink* object);
    void UpdateMultimediaPositions();
    const std::vector<CViseeMultimediaLink*>& GetMultimedia() const { return m_multimedia; }

    // The detector's record. Few observations have one, so it is held apart
    // and made at the first edit; without one, the default record reads.
    const CDetectionData& GetDetection() const { return m_pDetection ? *m_pDetection : DefaultDetection(); }
    CDetectionData& EditDetection();
    void SetDetection(const CDetectionData& detection);

    // Stored and exchanged forms.
    void Serialize(platform::Archive& ar) override;
    // Steps over one record as Load reads it, for the file versions since
    // 50 (the others: false, nothing read). A text or a run of numbers past
    // the end raises EndOfFile, as in Load.
    static bool SkipRecord(platform::Archive& ar);
    // The line of the text interchange form's observation section (UTF-8; the
    // document writes it in Windows-1252).
    std::string WriteTextLine() const;
    bool ReadTextLine(std::string_view line);
    // Appends the observation's tab-separated line of the field book's copy.
    void GetSelectionLine(std::string& text) const;
    // Rebuilds the JSON text; false (and an empty text) when the link does not exchange.
    bool WriteJsonGeometry() override;

    // Fields, in declared order but for the small numbers, which stand
    // together where one at a time each would be padded to eight bytes (a
    // large site holds a hundred thousand observations); the comments give
    // the dictionary names.
    std::string m_strStation; // STATION
    std::string m_strPoint;   // POINT
    std::string m_strCode;    // CODE
    double m_dAz = 0.0;  // AZ, gon
    double m_dDz = 0.0;  // DZ, gon
    double m_dDhc = 0.0; // DHC
    double m_dDh = 0.0;  // DH
    double m_dDsp = 0.0; // DSP
    double m_dHp = 0.0;  // HP
    double m_dG = 0.0;   // G, gon
    double m_dPondDist = 1.0;
    double m_dPondAngle = 1.0;
    double m_dPondAlt = 1.0;
    double m_dCstePrisme = 0.0;
    double m_dCsteAntenne = 0.0;
    double m_dCsteReserve = 0.0;
    double m_dXpt = 0.0, m_dYpt = 0.0, m_dZpt = 0.0;
    std::int32_t m_nReserve1 = 1, m_nReserve2 = 1; // network use: plan, height
    std::int32_t m_nNumScu = -1;                   // projection plane, -1 none
    std::uint32_t m_nFlags = 0;
    double m_dDistPlan = 0.0;
    double m_dCogoRayon = 0.0;
    platform::DateTime m_date; // DATE
    double m_dGpsMode = 0.0;
    double m_dGpsAux = 0.0;
    double m_dPdop = 0.0;
    double m_dHdop = 0.0, m_dVdop = 0.0;
    double m_dGpsHPos = 0.0, m_dGpsVPos = 0.0;
    double m_dAge = 0.0;
    double m_dLatitude = 0.0;  // rad
    double m_dLongitude = 0.0; // rad
    double m_dHauteur = 0.0;
    XSommetReseau* m_pSommetReseau = nullptr; // the network vertex this point anchors; not owned
    CViseeAttributes m_strAttrib; // ATTRIBA .. ATTRIBJ
    double m_dAvCanne = 0.0;      // rad
    double m_dGisCanne = 0.0;     // rad
    double m_dCap = 0.0;
    double m_dTangage = 0.0; // degree
    double m_dRoulis = 0.0;  // degree
    std::string m_strAttribRfu;
    double m_dReserve3 = 0.0, m_dReserve4 = 0.0;
    double m_dHPos = 0.0, m_dVPos = 0.0;
    double m_dEcartXY = 0.0, m_dEcartZ = 0.0, m_dEcartV0 = 0.0;
    std::int32_t m_nNbSat = 0;
    std::int32_t m_nLatitudeTag = 0;
    std::int32_t m_nLongitudeTag = 0;
    std::int32_t m_nDetectionBits = 0;
    std::uint16_t m_nClassePrecision = 2;

private:
    friend class CViseeDocument; // keeps the deferred-drawing mark
    void Store(platform::Archive& ar) const;
    void Load(platform::Archive& ar);
    // InitMesures without the clock: a record that carries its date need not read it.
    void ResetFields();

    static const CDetectionData& DefaultDetection();

    CViseeDocument* m_pDocument = nullptr;
    std::int64_t m_nArchiveIndex = -1;
    std::unique_ptr<CDetectionData> m_pDetection; // none: the default record
    std::vector<XViseeCodeNode*> m_codeVertices;
    std::vector<CViseeMultimediaLink*> m_multimedia;
    bool m_bDrawingDeferred = false; // a push to the drawing waits for the end of a read
};
