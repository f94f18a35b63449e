// What the entry of an observation's code asks of the drawing view it comes
// from: the next free point name, the command line's pending text, the last
// code text accepted, the code keypad switch, the current drawing tool and
// the redrawing of the coded point. The drawing view lives above the
// document and implements this; every answer has a neutral default, so a
// caller without a view codes the point all the same.
#pragma once

#include <string>

class CVisee;

class XCodeEntryView {
public:
    virtual ~XCodeEntryView() = default;
    // The next free point name; the name is left alone when there is none.
    virtual void GetNextPointName(std::string& name) {}
    // The text typed so far on the command line; the line is emptied and
    // hidden.
    virtual std::string TakeCommandLineText() { return {}; }
    // The code text the next point starts from.
    virtual const std::string& GetLastCode() const { return m_strLastCode; }
    virtual void SetLastCode(const std::string& code) { m_strLastCode = code; }
    // The switch of the short code dialog (view commands 4059 and 956).
    virtual bool IsCodeKeyboardOn() const { return false; }
    // The current drawing tool is the constraint tool (shape id 11).
    virtual bool IsConstraintToolCurrent() const { return false; }
    // The observation redrawn at its coordinates and handed to the drawing
    // tool of its kind as its current one.
    virtual void OnViseeCoded(CVisee& visee) {}
    // The prism height the next measurement takes.
    virtual void SetPrismHeight(double height) {}
    // A station is current in the view.
    virtual bool HasCurrentStation() const { return false; }

private:
    std::string m_strLastCode;
};
