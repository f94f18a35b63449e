// The progress of one long operation of the document, in the status bar.
#pragma once

#include <string>

class XProgressHost {
public:
    virtual ~XProgressHost() = default;

    // Opened with its caption, stepped, closed.
    virtual void BeginProgress(const std::string& caption) = 0;
    virtual void StepProgress(int percent, const std::string& text) = 0;
    virtual void EndProgress() = 0;
    // The same for work that can stop: a modal progress dialog is added whose
    // Cancel makes IsProgressCancelled true (and CheckUserAbort answer Yes)
    // until the matching EndProgress.
    virtual void BeginCancellableProgress(const std::string& caption) = 0;
    virtual bool IsProgressCancelled() const = 0;
};
