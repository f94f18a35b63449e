// The code buttons of the pickers: a code drawn with its icon, name and
// description; the drag-and-drop variant lets the surveyor drop one button
// onto another of the picker to move its code there in the codification's
// order (the picker reorders, MoveCodeOrder).
#pragma once

#include <QPushButton>

#include <cstdint>
#include <functional>
#include <string>

class CCode;
class QMimeData;

class CCodeLookup : public QPushButton {
public:
    explicit CCodeLookup(QWidget* parent = nullptr);
    void SetCode(const CCode* code);
    const CCode* GetCode() const { return m_pCode; }
    // 0x00BBGGRR.
    void SetButtonColor(std::uint32_t color);
    // The icon folders of the codification and of the program (with their
    // final slash); an empty one is not looked in.
    void SetIconFolders(std::string codification, std::string program = {}) {
        m_strIconFolder = std::move(codification);
        m_strProgramIconFolder = std::move(program);
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CCode* m_pCode = nullptr;
    std::uint32_t m_color = 0xFFFFFF;
    std::string m_strIconFolder;
    std::string m_strProgramIconFolder;
};

class CDragDropCodeLookup : public CCodeLookup {
public:
    // The data of a drag: the source button's control id as text.
    static constexpr const char* kMimeType = "application/x-kestrane-code-button";
    // More than this many pixels from the press (squared) start a drag.
    static constexpr int kDragDistanceSquared = 100;

    CDragDropCodeLookup(int controlId, QWidget* parent = nullptr);
    int ControlId() const { return m_nId; }
    // Told of a drop on this button: the source's id, then this one's.
    std::function<void(int source, int target)> m_onDropped;
    // Whether ".\Codification\bCodeCanMove" lets the buttons move codes.
    static bool CanMove();
    QPoint PressPoint() const { return m_ptPress; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs the drag of the data (a move); a test may stand in for it.
    virtual void StartDrag(QMimeData* data);

private:
    int m_nId;
    QPoint m_ptPress{-100, -100};
};
