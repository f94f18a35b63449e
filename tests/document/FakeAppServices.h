// An application stand-in for the document tests: records what the document
// asks of it and answers questions as told.
#pragma once

#include "document/XAppServices.h"
#include "settings/ProgramFolders.h"
#include "settings/XGeneralOptions.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Stands in for the running application while a document is under test. Its lifetime is its
// registration: the constructor hands it to SetAppServices and the destructor clears that, so the
// document has to be used while it is alive. Requests are appended, counted or kept as the last
// value in public fields, and answers come back from fields the test fills beforehand, such as
// answer, promptAnswer and viewClasses. Other calls get a fixed neutral reply. Nothing is reset
// between calls, so a test that counts messages over several steps clears the list itself.
class FakeAppServices : public XAppServices {
public:
    FakeAppServices() { SetAppServices(this); }
    // Two of these must not overlap: the destructor of either one leaves no application
    // registered, even if the other is still alive.
    ~FakeAppServices() override { SetAppServices(nullptr); }

    // The four angle conversions are identities: the number that goes in comes back, and expected
    // values need no conversion factor on this side.
    double AngleToRadian(double a) const override { return a; }
    double RadianToAngle(double r) const override { return r; }
    double AngleUnitToRadian(double a) const override { return a; }
    double RadianToAngleUnit(double r) const override { return r; }
    bool IsDwgMode() const override { return dwgMode; }
    std::string GetOperatorNames() const override { return operators; }
    CKestDoc* GetCurrentDocument() const override { return currentDoc; }
    XGeneralOptions& GetOptions() override { return options; }
    // messages and types grow together, so one index gives a message's text and its type. The
    // reply is whatever answer holds at that moment; a test sets it before the call that will ask.
    int ShowMessage(const std::string& text, unsigned int type) override {
        messages.push_back(text);
        types.push_back(type);
        return answer;
    }
    void SetDefaultLineWeight(int weight) override { lineWeight = weight; }
    void RebuildRibbon(int reason) override { ribbonRebuilds.push_back(reason); }
    void SetRibbonButtonText(std::uint32_t button, const std::string& text) override {
        buttonTexts[button] = text;
    }
    void SetStatusText(const std::string& text) override { status.push_back(text); }
    void ReloadCommandBar() override { ++commandBarReloads; }
    void StepProgress(int percent, const std::string& text) override {
        // Percentage and text are joined by a space: 40 and "Lecture" are kept as "40 Lecture".
        progress.push_back(std::to_string(percent) + " " + text);
        // Runs after the step is recorded, so the callback can already read it in progress, and
        // may set cancelled for the next IsProgressCancelled. The check is needed because calling
        // an empty std::function throws.
        if (onProgress) onProgress();
    }
    bool IsProgressCancelled() const override { return cancelled; }
    void Beep() override { ++beeps; }
    std::string PromptFileNameLinked(const std::string& filter, bool& linked) override {
        promptFilter = filter;
        linked = promptLinked;
        return promptAnswer;
    }
    void UpdateFrameTitle(const CKestDoc&) override { ++frameTitles; }
    bool PostViewCommand(CKestDoc&, const std::vector<std::string>& viewClasses, int command) override {
        posted.push_back({viewClasses, command});
        return true;
    }
    std::string ViewClassOf(const XDocumentView& view) const override {
        // A view the test did not enter in the map has an empty class name. find keeps the lookup
        // from inserting an entry, which operator[] would do and which a const method cannot.
        const auto it = viewClasses.find(&view);
        return it == viewClasses.end() ? std::string() : it->second;
    }
    bool DestroyViewFrame(XDocumentView& view) override {
        // Recorded before the refusal is looked up, so destroyed lists the attempts, refused ones
        // included.
        destroyed.push_back(&view);
        return !destroyRefused.count(&view);
    }
    bool OpenDocumentView(CKestDoc&, const std::string& viewClass) override {
        opened.push_back(viewClass);
        return true;
    }
    void SetRecentGsModule(const std::string& name) override { recentGs = name; }
    std::string GetRecentGsModule() const override { return recentGs; }
    // What a test does not ask about answers as an application without a
    // window would: nothing shown, proposals kept, questions cancelled.
    bool AskNumber(const std::string&, double&) override { return true; }
    bool AskInteger(const std::string&, int&) override { return true; }
    bool AskText(std::string&, const std::string&) override { return false; }
    std::string ChooseCodification(const std::string&, const std::string&) override { return {}; }
    bool ExecuteCommand(CKestDoc&, const std::string&, bool) override { return false; }
    std::shared_ptr<XCommandContext> NewDgnCommandContext(CKestDoc&) override { return nullptr; }
    const std::string& GetRecentCommand() const override { return recentCommand; }
    void SendFrameCommand(int) override {}
    void PostUpdateCodes(std::uint64_t) override {}
    void BeginProgress(const std::string&) override {}
    void EndProgress() override {}
    void BeginCancellableProgress(const std::string& caption) override { BeginProgress(caption); }
    std::string GetProgramFolder(XProgramFolder) const override { return {}; }
    bool SetProgramFolder(XProgramFolder, const std::string&) override { return false; }
    std::string GetLibraryFolder() const override { return GetDefaultBibliothequesPath(); }
    bool IsSingleLibrary() const override { return false; }
    bool ReadResourceEntry(const std::string&, int, std::string&) override { return false; }
    bool WriteResourceEntry(const std::string&, int, const std::string&, const std::string&) override {
        return false;
    }
    void LoadComments(const std::string&) override {}
    void SaveComments(const std::string&) override {}
    bool ActivateViewOfClass(const std::string&) override { return false; }
    void UpdateRibbonCategories(CKestDoc*, int, bool, int) override {}
    void SetThemeList(const std::vector<std::string>&) override {}
    bool GetDefaultPaperSize(int& w, int& h) const override {
        // Without a printer the outputs are left untouched and the caller's own values stand.
        if (!hasPrinter) return false;
        w = 216;
        h = 279;
        return true;
    }

    XGeneralOptions options;
    bool dwgMode = true;
    int beeps = 0;
    std::string promptFilter, promptAnswer;
    bool promptLinked = true;
    std::string operators = "JD";
    CKestDoc* currentDoc = nullptr;
    int answer = 1;
    std::vector<std::string> messages;
    std::vector<unsigned int> types;
    std::vector<std::string> status;
    int commandBarReloads = 0;
    std::vector<std::string> progress;
    std::function<void()> onProgress; // called after each step recorded
    bool cancelled = false;           // the progress dialog's Cancel
    int lineWeight = 0;
    std::vector<int> ribbonRebuilds;
    std::map<std::uint32_t, std::string> buttonTexts;
    bool hasPrinter = false;
    int frameTitles = 0;
    struct Post {
        std::vector<std::string> viewClasses;
        int command;
    };
    std::vector<Post> posted;
    std::map<const XDocumentView*, std::string> viewClasses; // what ViewClassOf answers
    std::vector<const XDocumentView*> destroyed;
    std::set<const XDocumentView*> destroyRefused;
    std::vector<std::string> opened;
    std::string recentGs;
    std::string recentCommand;
};
