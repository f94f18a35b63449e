// A survey document with a few codes, shown by a view without a window of
// its own (one world unit per pixel, world (0, 0) at device (50, 100)), with
// the code tool and a selection tool registered and the view current.
#pragma once

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/CSurveyedLine.h"
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tools/CCodeTool.h"
#include "view/CDrawTool.h"
#include "view/CKestScrollView.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <optional>

// The dialogs' templates and pictures, for the tests of windows.
inline void LoadUiResources() {
    Q_INIT_RESOURCE(kst_ui_resources);
}

namespace kst::test {

struct ToolWindow : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 200, 100}; }
    void InvalidateRect(const XDeviceRect* rect, bool) override {
        ++invalidations;
        if (!rect) ++wholeInvalidations;
    }
    void UpdateWindow() override {}
    void PostPaint() override { ++paints; }
    bool AskYesNo(const std::string&) override { return true; }
    bool GetCursorPos(XDevicePoint& p) const override {
        p = cursor;
        return true;
    }
    XDevicePoint cursor{0, 0};
    int invalidations = 0, paints = 0, wholeInvalidations = 0;
};

struct ToolView : CKestScrollView {
    explicit ToolView(CKestDoc* doc) : CKestScrollView(doc, 0) {
        gs.SetViewport(0, 0, 200, 100);
        gs.SetView({50, 50, 100}, {50, 50, 0}, {0, 1, 0}, 100, 100);
        m_transform.SetGsView(&gs);
        m_transform.m_dScaleX = m_transform.m_dScaleY = 1;
        m_transform.m_dPickTolerance = 6;
        SetWindow(&window);
    }
    platform::drawing::GsView gs;
    ToolWindow window;
};

// Numbers asked of the user are answered by the test (Cancel by default).
struct ToolApp : FakeAppServices {
    bool AskNumber(const std::string& prompt, double& value) override {
        prompts.push_back(prompt);
        proposals.push_back(value);
        if (!number) return false;
        value = *number;
        return true;
    }
    bool AskText(std::string& value, const std::string& prompt) override {
        prompts.push_back(prompt);
        if (!text) return false;
        value = *text;
        return true;
    }
    std::optional<double> number;
    std::optional<std::string> text;
    std::vector<std::string> prompts;
    std::vector<double> proposals;
};

struct SelectionTool : CDrawTool {
    SelectionTool() : CDrawTool(kSelection) {}
};

class ToolFixture : public ::testing::Test {
protected:
    ToolFixture() {
        doc.OnNewDocument();
        CSurveyedLine::Last().Clear(); // the field session's, which an earlier test may have left
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;
        // The block the symbol codes place, two units long.
        auto block = std::make_unique<XBlock>();
        block->m_name = "ARBRE";
        XEntityExtents ends{0, 0, 2, 1, 0, 0};
        block->AddEntity(new XLine(ends, 0), doc.FindLayerByName("0"));
        if (XBlock* kept = doc.AdoptBlock(std::move(block))) kept->UpdateExtents();
        Add("PT", CCode::kPoint);
        Add("BORD", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        CDrawTool::ClearRegistry();
        CDrawTool::Register(std::make_unique<SelectionTool>());
        CCodeTool::RegisterInstance();
        CDrawTool::SetCurrentView(&view);
        tool = static_cast<CCodeTool*>(CDrawTool::FindTool(CDrawTool::kCode));
    }
    ~ToolFixture() override {
        CSurveyedLine::Last().Clear();
        CDrawTool::ClearRegistry();
        CCode::SetDialogs({});
    }

    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        if (kind == CCode::kSymbol) {
            CDeport& main = *code.GetDeport(0);
            main.m_strPlan = "0";
            main.m_strBlock = "ARBRE";
            main.m_ptRef[1] = {2, 0, 0};
            main.m_ptRef[2] = {0, 1, 0};
        }
        return code;
    }
    // The code tool made current to draw with the code.
    void Draw(const std::string& code) {
        CDrawTool::SelectTool(CDrawTool::kCode);
        tool->m_strCode = code;
    }
    void Click(double x, double y, double z = 0) {
        const double p[3] = {x, y, z};
        XDevicePoint q{0, 0};
        view.Transform().WorldToScreen(p, q);
        CDrawTool::Current()->OnPoint(p, q, true);
    }
    static XDevicePoint Device(double x, double y) {
        return {static_cast<int>(x) + 50, 100 - static_cast<int>(y)};
    }

    IsolatedUserFolders folders;
    ToolApp app;
    CKestDoc doc;
    ToolView view{&doc};
    CCodeTool* tool = nullptr;
};

} // namespace kst::test
