// What a multimedia object asks of the survey document that owns it.
//
// The survey document lives above the media, so an object reaches it
// through this interface, which the document implements (the object finds
// it by casting its entity document). Without it an object has no media
// folder and inserts no photo.
#pragma once

#include <string>

class XEntityLayer;

class CMultimediaDocument {
public:
    virtual ~CMultimediaDocument() = default;

    // The document's path name; empty for a document never saved.
    virtual std::string GetMultimediaPathName() const { return {}; }
    // Puts a raster image of a file in a box (x min, y min, x max, y max) on
    // a layer, its height fitted to the image; top receives the raster's top
    // y. False when no raster could be made (nothing is then added).
    virtual bool InsertRasterImage(const std::string& file, const double box[4], XEntityLayer* layer,
                                   double& top) {
        return false;
    }
};
