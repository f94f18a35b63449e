// What holds an observation from above the field book, asked before the
// observation is deleted (CVisee::ConfirmDelete): the cadastral contours of
// its document, which refuse the deletion while a vertex stands on it, and
// the sketch network vertex it anchors, which lets go of its fixed mark when
// the point it was held at was a known one. The subsystems that own those
// holders install the answers; without them nothing holds an observation.
#pragma once

class CVisee;
class XSommetReseau;

class XViseeHolders {
public:
    // True when a cadastral contour of the observation's document uses it.
    using ContourUse = bool (*)(const CVisee& visee);
    // The vertex is no longer fixed.
    using SommetUnfixer = void (*)(XSommetReseau* vertex);

    // Each setter returns the answer installed before.
    static ContourUse SetContourUse(ContourUse use);
    static SommetUnfixer SetSommetUnfixer(SommetUnfixer unfixer);

    static bool IsUsedByContour(const CVisee& visee);
    static void UnfixSommet(XSommetReseau* vertex);
    // The vertex forgets its observation (CVisee::SetSommetReleaser's answer).
    static void ReleaseSommet(XSommetReseau* vertex);
};
