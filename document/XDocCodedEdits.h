// The edits of the coded objects of the survey document: codes applied to
// observations, open codes opened and closed, bulk re-coding and altitude
// edits, the regeneration and interpretation of the coded drawing, and the
// clipping of coded objects by one another.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CAttributDefaultValue;
class CCode;
class CCodeVertex;
class CVisee;
class XCode;
class XCodeEntryView;
class XEntity;

class XDocCodedEdits {
public:
    virtual ~XDocCodedEdits();

    // An observation at each node of the selected alignments (first node of
    // the symbols) that has left its own observation and has none within
    // 0.0001, named "<point>-1" made free; the count made.
    virtual int ExtractCodeNodes() = 0;

    // The code texts of the observations at those field-book rows rebuilt
    // from the coded objects tied to them; rows outside the field book are
    // passed over. The count rebuilt.
    virtual int ExtractLinkedCodes(const std::vector<std::int32_t>& rows) = 0;

    // Every entity of the list, last first, flattened to two dimensions.
    virtual void FlattenEntities() = 0;

    // Applying codes to observations (CKestDocApplyCodes.cpp). The code text
    // of the observation cut into tokens, each opening, selecting or
    // continuing an open code that receives one node; 1 done or nothing to
    // do, 0 after a failure (message shown).
    virtual int ApplyObservationCodes(CVisee* visee, CCodeVertex* link, bool join) = 0;

    // Asks the surveyor for the observation's code (CKestDocEnterCode.cpp):
    // the code-entry assistant, or the short code dialog when codes are not
    // interpreted. 1 when a code was accepted, 0 otherwise.
    virtual int EnterViseeCode(CVisee* visee, XCodeEntryView* view, int initialField, bool withTools,
                               bool codeOnly) = 0;

    // A clone of the code opened for a station; none after a message.
    virtual CCode* OpenCode(std::string_view name, int link) = 0;

    // True when an object of the code is open (the user was asked); the
    // suffix of a free object on Yes, empty otherwise.
    virtual bool ConfirmNewOpenObject(const std::string& name, std::string& suffix) = 0;

    // The model's value formula and style into the matching defaults of the
    // codes of the themes; the count of copies.
    virtual int GeneraliseAttribute(const std::vector<std::string>& themes, bool inCodes, bool inAssociated,
                                    bool copyValue, bool copyStyle, bool anyBlock,
                                    const CAttributDefaultValue* model) = 0;

    // Deletes every open code and forgets the last surveyed line.
    virtual void CloseAllOpenCodes() = 0;

    // --- Bulk edits of coded objects (CKestDocCodeBatch.cpp) ---
    // Re-codes objects by rule lines "OLD > NEW": the first rule of an old
    // code wins, a rule to an unknown code is dropped, and an object keeps its
    // code when the new code is of another kind (a report line when report).
    // The number of objects re-coded.
    virtual int TransformCodes(const std::vector<std::string>& rules, bool report) = 0;

    // The altitude operator of every node of the selected alignments and
    // symbols changes sign; each regenerates. The number of objects processed.
    virtual int InvertDeltaZ(const std::vector<XEntity*>& selection) = 0;

    // Every node of the selected alignments and symbols takes the mark.
    virtual int SetNotLevelled(const std::vector<XEntity*>& selection, bool notLevelled) = 0;

    // Whether an open code holds the object.
    virtual bool IsObjectOpen(const XCode* object) const = 0;

    // The open codes whose objects hang on an open alignment go to the head
    // of the list, the last moved first; true when one moved.
    virtual bool ReorderOpenCodes() = 0;

    // Every coded object rebuilt from the library (after opening, once the
    // drawing is loaded: the site keeps no graphics); mode 0 leaves the
    // drawing database alone. The count of objects that failed. step, when
    // given, is told of each object before it is rebuilt (its index, the count).
    virtual int
    RegenerateCodeObjects(int mode,
                          const std::function<void(std::size_t, std::size_t, const XCode&)>& step = {}) = 0;

    // Every observation's codes interpreted as GenerateDessinFromCodes does
    // once its list is known; a non-zero flag runs the stations' pass too.
    virtual int InterpretGeocodification(int flag) = 0;

    // The computed sightings that no coded object uses yet (stations' points
    // and angle-only sightings apart), uncoded ones with the code "0",
    // interpreted into their objects in field-book order; the number taken.
    virtual int InterpretNewVisees() = 0;

    // The texts left to afterwards (altitudes with 0x400, numbers with
    // 0x1000, comments) made for the pending observations in up to three
    // passes, each with its own option bits; the word then carries the
    // caller's four flags, a stopped run included. False when stopped.
    using PassProgress = std::function<void(int percent, const std::string& text)>;
    virtual bool InterpretPendingVisees(const std::vector<CVisee*>& list, bool pass1, bool pass2,
                                        bool keepBit2, bool pass3, const PassProgress& progress = {}) = 0;

    // The objects of the stations' own codes made again; 0 when a station
    // code failed. Without force only while "Générer les stations" is on.
    virtual int InterpretStationCodes(bool force) = 0;

    // "Générer visées non référencées": the code of every observation that
    // no coded object uses yet (stations' points and angle-only sightings
    // apart) interpreted into its objects, a failure asking whether to go
    // on; the number interpreted.
    virtual int ReinterpretUncodedVisees() = 0;

    // The objects of the stations' own observations (which go too) and of
    // the sightings of station points; whether there were any.
    virtual bool RemoveStationCodeObjects() = 0;

    // The generation bits handed to the views, then their one-shot clearing.
    virtual void GetGenererDessinFlags(int& numbers, int& altitudes, int& ignore, int& comments) = 0;

    // The end-of-generation pass: every complete symbol and alignment of
    // the list (the entity list without one) clips the others, when the
    // clipping setting is on; the clipping is then pending for the rest of
    // the run.
    virtual void ClipCodedObjects(const std::vector<XEntity*>* list = nullptr) = 0;

    // After an open code closed: the symbols and alignments whose extents
    // overlap the rectangle (along an edge of positive length at least)
    // clip the others, once clipping is pending and the setting on.
    virtual void ClipCodedObjectsInRect(double x1, double y1, double x2, double y2) = 0;
    static bool IsClippingPending();
};
