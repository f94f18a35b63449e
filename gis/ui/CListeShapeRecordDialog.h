// The fields of the document's GIS tables: a table chosen in the list, its
// fields in the grid; tables added and deleted, fields added, edited,
// deleted, moved, and their defaults passed on to the codes of the table.
// OK hands over the table shown and the index of the current field.
#pragma once

#include "ui/GDialog.h"

class CKestDoc;
class XDocCodification;
class CShapeRecordDesc;
class CShapeRecordView;
class QComboBox;

class CListeShapeRecordDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 857;
    enum Control : int {
        kGrid = 1173,
        kTable = 4366,
        kAddTable = 4372,
        kDeleteTable = 4373,
        kAddField = 4343,
        kDeleteField = 4374,
        kEditField = 4513,
        kGeneralise = 11008,
        kFieldUp = 58812,
        kFieldDown = 58813,
    };

    CListeShapeRecordDialog(CKestDoc* doc, CShapeRecordDesc*& table, int& field, QWidget* parent = nullptr);
    ~CListeShapeRecordDialog() override;

    CShapeRecordView* Grid() const { return m_pView; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    void OnSelChangeTable();
    void OnAjouterTable();
    void OnSupprimerTable();
    void OnAjouterChamp();
    void OnSupprimerChamp();
    void OnModifierChamp();
    void OnGeneraliser();
    void OnChampPrecedent();
    void OnChampSuivant();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QComboBox* TableList() const;
    void MoveField(int step);

    CKestDoc* m_pDoc;
    XDocCodification* m_pCodification = nullptr;
    CShapeRecordDesc*& m_pTable;
    int& m_nField;
    CShapeRecordView* m_pView = nullptr;
};
