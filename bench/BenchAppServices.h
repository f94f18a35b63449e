// The application stand-in of the benchmarks: the document tests' one, without
// the record of every message, status text and progress step, which a run over
// a whole site would pile up and time.
#pragma once

#include "tests/document/FakeAppServices.h"

#include <string>

struct BenchAppServices : FakeAppServices {
    explicit BenchAppServices(bool dwg = false, int reply = 1) {
        dwgMode = dwg;
        answer = reply;
    }
    int ShowMessage(const std::string&, unsigned int) override { return answer; }
    void SetStatusText(const std::string&) override {}
    void StepProgress(int, const std::string&) override {}
    std::string GetLibraryFolder() const override {
        return folder.empty() ? FakeAppServices::GetLibraryFolder() : folder;
    }
    // Confirms every text asked, as proposed.
    bool AskText(std::string& text, const std::string& prompt) override {
        return confirmTexts || FakeAppServices::AskText(text, prompt);
    }

    std::string folder;
    bool confirmTexts = false;
};
