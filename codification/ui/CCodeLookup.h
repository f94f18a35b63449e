// The code buttons of the pickers: a code drawn with its icon, name and
// description; the drag-and-drop variant lets the surveyor drop one button
// onto another of the picker to move its code there in the codification's
// order (the picker reorders, MoveCodeOrder).
#pragma once

#include "codification/ui/XDragDropButton.h"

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

class CDragDropCodeLookup : public XDragDropButton<CCodeLookup> {
public:
    using XDragDropButton<CCodeLookup>::XDragDropButton;
};
