// The properties pane's grid: the one entity selected in a drawing view, or
// the one row selected in a table view, as groups of properties, and every
// edit applied back to the entity, its drawing-database mirror and the view.
//
// The grid never outlives what it shows: an entity being destroyed or a view
// closing empties it. Only one grid listens for destroyed entities at a time
// (the pane's); it hands every notice on to the listener installed before.
#pragma once

#include "entities/XEntityMesures.h"
#include "fieldbook/CDetectionData.h"
#include "ui/grid/XMFCPropertyGridCtrl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CCodeVertex;
class CShapeField;
class CKestDoc;
class XCadView;
class XCode;
class XEntity;
class XInsert;
class XPolyline;
class XVertex;

class CPropertiesGrid : public XMFCPropertyGridCtrl {
public:
    CPropertiesGrid();
    ~CPropertiesGrid() override;

    // A drawing view's selection changed (or force: show it again anyway).
    void ShowSelection(XCadView* view, int extra, bool showPane, bool force);
    // A table view's current row changed: row is the object of the one
    // selected row, null when none or several are selected.
    void ShowTableSelection(const void* view, XEntity* row);
    void FillForEntity(XEntity* entity, int vertex);
    // Empties the grid and forgets the entity.
    void Clear();
    // The view goes away: the grid forgets it (and what it showed from it).
    void ForgetView(const void* view);

    XEntity* GetEntity() const { return m_pEntity; }
    int GetVertexIndex() const { return m_nVertex; }
    XCadView* GetCadView() const { return m_pView; }
    bool IsBusy() const { return m_bBusy; }

    // Edit application.
    void OnPropertyChanged(XPropertyGridItem* item) override;
    void OnPropertyButton(XPropertyGridItem* item) override;
    int ApplyPropertyChange(int dataId, XPropertyGridItem* item);
    int OnPropertyButton(int dataId, XPropertyGridItem* item);
    void ApplyPolylineChange(XPropertyGridItem* item);
    // The radius or the slope typed for the vertex's edge to the next one.
    void ApplyVertexEdgeChange(XPolyline& polyline, XVertex& vertex, int dataId, const std::string& typed);
    void ApplyProfileChange(XPropertyGridItem* item);
    void ApplyConstraintChange(XPropertyGridItem* item);
    void ApplyCodeObjectChange(XPropertyGridItem* item);
    void ChooseCodeForObject();

    // The three choices of the general group (layer 2771, line type 1125,
    // colour 2814): runs the choice dialog over the document; true on OK.
    // The pane's window installs the dialogs.
    using ChoiceRunner = std::function<bool(int dataId, CKestDoc& doc, std::int16_t& colour)>;
    static ChoiceRunner SetChoiceRunner(ChoiceRunner runner);
    // Opens the chooser of a code kind (2 alignment, 1 or -1 symbol) over the
    // document; returns the chosen code name, empty on cancel.
    using CodeChooser = std::function<std::string(CKestDoc& doc, int filter, const std::string& current)>;
    static CodeChooser SetCodeChooser(CodeChooser chooser);
    // Edits an observation's RFU attribute text; true on OK.
    using AttributeEditor = std::function<bool(std::string& text)>;
    static AttributeEditor SetAttributeEditor(AttributeEditor editor);
    // Changes a coded object's code (the coded-object slice gives the real
    // one; without it the button changes nothing).
    using CodeChanger = std::function<bool(XCode& object, const std::string& code)>;
    static CodeChanger SetCodeChanger(CodeChanger changer);

    // Picks a block name among the document's blocks (the block picker);
    // empty on cancel.
    using BlockChooser = std::function<std::string(CKestDoc& doc, const std::string& current)>;
    static BlockChooser SetBlockChooser(BlockChooser chooser);

    // A GIS object's table name row, then one row per attribute from this id on.
    static constexpr int kShapeTableId = 4375;
    static constexpr int kShapeFirstFieldId = 4376;

    // The general group's "..." button was clicked on property item.
    void OnEntityDialog(XPropertyGridItem* item);

    // The operators of the shown node in centimetres, as shown and edited:
    // A, D, G, Z, P, S, X, L, R.
    std::array<std::int32_t, 9> m_nOperators{};
    XEntityMesures m_measures;

private:
    void FillGeneral(XEntity* entity);
    void FillVisee();
    void FillCode();
    void FillLine();
    void FillText();
    void FillCircle();
    void FillImage();
    // The insertion point, scales and rotation shared by symbols and external references.
    void FillPlacement(XInsert& insert, bool allScales);
    void FillSymbol();
    void FillReference();
    void FillPolyline();
    // The length and area statistics of a polyline, at the moment of filling.
    void AddPolylineStatistics(const XEntity& polyline);
    void FillStation();
    void FillProfil();
    void FillConstraint();
    void FillNetworkVertex();
    void FillShape();
    void ApplyViseeChange(int dataId, XPropertyGridItem* item);
    // The attribute of the shown GIS object's record that a row's data id designates; null when none.
    CShapeField* ShownShapeField(int dataId) const;
    // A symbol takes another block, from its list or its picker alike, and is redrawn at once.
    void ApplyBlockName(XPropertyGridItem* item, const std::string& name);
    // The document of the shown entity or of the view.
    CKestDoc* Document() const;
    void InvalidateEntity();
    void Repaint();
    void RepaintAll();
    void CenterOn(const double point[3]);
    static void OnEntityDestroyed(const XEntity* entity);

    XEntity* m_pEntity = nullptr;
    int m_nVertex = 1;
    XCadView* m_pView = nullptr;
    const void* m_pTableView = nullptr;
    bool m_bBusy = false;
    // The shown observation's detection values, written back on an edit so
    // that an observation without them gets none merely by being shown.
    CDetectionData m_detection;
};
