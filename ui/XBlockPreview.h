// A window that shows one block definition, as the dialogs of the folders
// configured before the drawing entities' windows see it: the template class
// below is registered by those windows at start-up; until then (or in a
// program without them) a plain frame of the kit stands in and shows nothing.
#pragma once

class XBlock;

class XBlockPreview {
public:
    virtual ~XBlockPreview() = default;
    // The block shown (null for none), turned by half a turn or not.
    virtual void SetBlock(XBlock* block, bool turnHalf) = 0;
};

// The template class of the block previews.
inline constexpr const char* kBlockPreviewClass = "CBlockLookup";

// The kit's plain frame under that class, unless the preview is registered.
void RegisterBlockPreviewPlaceholder();
