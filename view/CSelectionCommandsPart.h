// The drawing view's selections that need no pick: the coded objects of one
// code (34811), those on a list of observations (6152), the entities a
// criterion picks (6381), and the coded objects whose GIS object meets
// attribute conditions (34809). The dialogs are windows, reached through the
// m_run... hooks that the view's window layer installs; without a hook the
// command is greyed.
#pragma once

#include "view/CCadView.h"
#include "view/ShapeCriterion.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using kst::view::XShapeCriterion;

class CCritere;
class XShapeAssignment;
class CKestDoc;
class XCode;
class XShape;

// The coded objects of the document whose code is name, in document order.
std::vector<XCode*> CodedObjectsOfCode(const CKestDoc& doc, const std::string& name);

// Why a list of observations cannot be selected: 0 when it can. The point
// formula reader tells its own errors (and then 1 is returned); a point
// named twice is refused with 61952.
std::uint32_t CheckViseeList(const CKestDoc& doc, const std::string& text);

// The distinct coded objects that have a node on the observations of the
// list, in the order of their first node met.
std::vector<XCode*> CodedObjectsOfViseeList(const CKestDoc& doc, const std::string& text);

// The GIS table of a GIS object: its record's, else the one its values
// wait for.
std::string ShapeTableName(const XShape& shape);

// The name GDAL gives a geometry type ("Point", "3D Line String").
std::string ShapeGeometryTypeName(std::int32_t type);

// The (field, value) pairs of a GIS object's record, in record order.
std::vector<std::pair<std::string, std::string>> ShapeAttributes(const XShape& shape);

// What the shapefile selection works on: the coded objects that carry a GIS
// object, grouped by its table.
class XShapeSelection {
public:
    explicit XShapeSelection(const CKestDoc& doc);

    // The distinct tables of the coded objects' GIS objects, in document order.
    const std::vector<std::string>& Tables() const { return m_tables; }
    // Chooses a table: the candidates are its coded objects.
    void ChooseTable(const std::string& table);
    const std::vector<XCode*>& Candidates() const { return m_candidates; }
    // The geometry type of the first candidate's GIS object (0 without one).
    std::int32_t GeometryType() const;
    // The field names of the first candidate's record (none without one).
    std::vector<std::string> FieldNames() const;
    // The values a field takes over the candidates, each once (regardless of
    // case when ignoreCase, as the second row lists them).
    std::vector<std::string> FieldValues(const std::string& field, bool ignoreCase = false) const;
    // Without criteria every candidate is selected; otherwise those whose
    // record holds each (field, value) pair. False, the selection as it
    // was, when a criterion has an empty field or value (the dialog beeps).
    bool Rebuild(const std::vector<XShapeCriterion>& criteria);
    const std::vector<XCode*>& Selected() const { return m_selected; }

private:
    const CKestDoc& m_doc;
    std::vector<std::string> m_tables;
    std::vector<XCode*> m_candidates;
    std::vector<XCode*> m_selected;
};

// The criteria the two criterion rows give: none when the first is off;
// the second counts only with the first.
std::vector<XShapeCriterion> ShapeRowsCriteria(bool first, const std::string& field1,
                                               const std::string& value1, bool second,
                                               const std::string& field2, const std::string& value2);

class CSelectionCommandsPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "SelectionCommands";
    static constexpr int kCmdByCode = 34811;
    static constexpr int kCmdByVisees = 6152;
    static constexpr int kCmdByCriterion = 6381;
    // The quantities of a criterion measured on the drawing, shown at once.
    static constexpr int kCmdQuantities = 6379;
    static constexpr int kCmdByShape = 34809;
    // GIS objects turned into coded objects, by hand or by the stored rules.
    static constexpr int kCmdAssignShapes = 34764;
    static constexpr int kCmdApplyShapeRules = 34833;

    CSelectionCommandsPart(CKestDoc& doc, CCadView& view);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }
    bool IsCommandEnabled(int command) const override;

    // Each command's work after its dialog answered.
    void SelectByCode(const std::string& name);
    void SelectByVisees(const std::string& text);
    void SelectByCriterion(const CCritere& criterion);
    // The shapefile dialog's OK: the objects go to the selection manager,
    // shown; none tells "Aucun shapefile sélectionné" and answers false.
    bool HandToSelectionList(const std::vector<XCode*>& objects);

    // Dialog 8595: true with the code name picked.
    std::function<bool(std::string& code)> m_runCodeDialog;
    // Dialog 347 over the text (256 characters); its OK checks the list.
    std::function<bool(std::string& text)> m_runViseesDialog;
    // The wait cursor on (true) and off while the objects of the list are
    // gathered; none without a window.
    std::function<void(bool on)> m_showWaitCursor;
    // The criterion dialog on a new criterion: true on OK.
    std::function<bool(CCritere& criterion)> m_runCriterionDialog;
    // The criterion dialog on a new criterion that measures and shows its
    // quantities at each OK, until Cancel.
    std::function<void(CCritere& criterion)> m_runQuantitiesDialog;
    // Dialog 8592 over the selection; its OK calls confirm with the objects
    // selected and closes when it answers true.
    using ShapeConfirm = std::function<bool(const std::vector<XCode*>& objects)>;
    std::function<bool(XShapeSelection& selection, const ShapeConfirm& confirm)> m_runShapeDialog;

    // The conversion of GIS objects into coded objects of a code, and the
    // run of every stored rule (with its report); both commands are greyed
    // until the document's conversion is installed.
    std::function<bool(const std::string& code, const std::vector<XShape*>& shapes)> m_assignShapesToCode;
    std::function<bool(bool report)> m_applyShapeRules;
    // Dialog 8586 over the drawing's GIS objects; it assigns through
    // m_assignShapesToCode.
    std::function<bool(XShapeAssignment& assignment)> m_runAssignDialog;

private:
    CKestDoc& m_doc;
    CCadView& m_view;
};
