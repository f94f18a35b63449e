// Everything one formula evaluation needs: the caller's parameters and
// options, the drawing scale, the objects that GIS attribute references
// start from, a dictionary for the names of the program's records, and the
// working state of the evaluator.
//
// Callers build one context for a code or an offset on their stack, bind the
// categories they need in its dictionary, set its owner and observation, and
// evaluate one or several formulas with it. The two seams below are how a
// formula reaches the coded objects and the observations, which stand above
// the settings.
#pragma once

#include "settings/CShapeAttribute.h"
#include "settings/XDico.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// An observation as attribute references see it: the GIS attributes of the
// drawing objects linked to it.
class XFormuleObservation {
public:
    virtual ~XFormuleObservation() = default;
    // Among the linked objects whose record belongs to the table (exact
    // name), the attribute named field (no case) of the order-th object
    // (from 1), the objects sorted by sortField when it is not empty; null
    // when there is none.
    virtual CShapeAttribute* FindLinkedShapeAttribute(std::string_view table, std::string_view field,
                                                      int order, std::string_view sortField,
                                                      bool ascending) = 0;
};

// The object a formula is evaluated for on the codification side.
class XFormuleOwner {
public:
    virtual ~XFormuleOwner() = default;
    // The entry of the owner's named attributes whose field name equals name
    // (no case), or null.
    virtual CShapeAttribute* FindNamedAttribute(std::string_view name) = 0;
    // The observation of the last vertex of the current code object when it
    // is an alignment with at least one vertex, else null (".END" references).
    virtual XFormuleObservation* GetEndObservation() = 0;
};

class XFormuleContext {
public:
    static constexpr int kOptionCount = 10;

    XFormuleContext(const std::int32_t* parameters, std::uint32_t count, double scale,
                    std::int32_t option1 = 0, std::int32_t option2 = 0, std::int32_t option3 = 0,
                    std::int32_t option4 = 0, std::int32_t option5 = 0, std::int32_t option6 = 0,
                    std::int32_t option7 = 0, std::int32_t option8 = 0, std::int32_t option9 = 0,
                    std::int32_t option10 = 0);
    XFormuleContext(const XFormuleContext&) = delete;
    XFormuleContext& operator=(const XFormuleContext&) = delete;

    // The parameters stay the caller's and must outlive every evaluation.
    void SetParametres(const std::int32_t* parameters, std::uint32_t count);
    void SetContextObject(void* object) { m_pContextObject = object; }
    void SetOptions(std::int32_t option1, std::int32_t option2, std::int32_t option3, std::int32_t option4,
                    std::int32_t option5, std::int32_t option6, std::int32_t option7, std::int32_t option8,
                    std::int32_t option9, std::int32_t option10);
    // The state each formula starts from.
    void Reset();

    // Evaluates the "!"-separated formulas of text: one double per piece (0
    // for an empty piece), count set to their number. When any piece fails,
    // the result is empty and count 0.
    std::vector<double> EvaluateList(std::string_view text, std::int16_t& count);

    // The generation flags of the current document, which GENERERALTI reads;
    // the document installs its reader, 0 is read while none is installed.
    static void SetGenerationFlagsReader(std::function<std::int32_t()> reader);
    static std::int32_t GenerationFlags();

    XFormuleOwner* m_pOwner = nullptr;
    XFormuleObservation* m_pObservation = nullptr;
    std::string m_strFormule; // the text being evaluated
    std::int32_t m_nPosition = 0;
    std::int32_t m_nTokenStart = 0;
    std::string m_strWord;        // the last word read, at most 511 characters
    std::string m_strOffending;   // shown with an error, at most 512 characters
    std::int32_t m_bEvaluate = 1; // 0 inside a branch of SI that is not selected
    std::int32_t m_bSuccess = 1;
    const std::int32_t* m_pParametres = nullptr;
    std::uint32_t m_nParametres = 0;
    double m_dResult = 0.0;
    double m_dEchelle = 0.0;
    void* m_pContextObject = nullptr; // kept for the quantities, not read here
    std::int32_t m_bSi = 0;           // SI has been read in this formula
    std::int32_t m_nOptions[kOptionCount] = {};
    std::int32_t m_nErrorCode = 0;
    std::int32_t m_bOpenParenExpected = 0;
    std::int32_t m_bCloseParenExpected = 0;
    XDico m_dico;
    XDicoVariable m_variable;
};

// What a "SHAPE." word of a formula designates: the attribute, or null.
CShapeAttribute* ResolveShapeReference(XFormuleContext& context, std::string_view word);
