// A run of nodes filed at once (a polyline turned into a coded object):
// while one is open, a growing alignment neither builds its offsets again
// nor rewrites its line in the drawing database after each node. Both are
// done once, when its line ends, or when the outermost run closes for a
// line still open, so that a run of n nodes costs time linear in n and
// leaves the drawing as filing the nodes one by one would.
#pragma once

class CCode;

class CGenerationRun {
public:
    CGenerationRun();
    ~CGenerationRun();
    CGenerationRun(const CGenerationRun&) = delete;
    CGenerationRun& operator=(const CGenerationRun&) = delete;

    enum Work { kOffsets = 1, kDatabase = 2 };
    // True, and the code is noted, when a run is open: that work waits.
    static bool Defer(CCode* code, Work work);
    // The outermost open run's number, a new one each time; 0 without one.
    static unsigned Current();
    // The code built its offsets at the end of its line, or is going.
    static void Forget(const CCode* code);
};
