// An object that wants to hear from the application at idle time (the
// drawing back-end's application reactors). The application only refers to
// reactors; whoever adds one removes it before destroying it.
#pragma once

class XAppReactor {
public:
    virtual ~XAppReactor() = default;
    virtual void OnIdle() = 0;
};
