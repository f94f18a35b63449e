// The icon cache: the program's SVG pictures rendered once per size.
//
// Rendering SVG is slow and controls need bitmaps of an exact pixel size, so
// each picture is rendered once per size, written as a ".bmp" file into the
// cache folder, and loaded from there afterwards. A cache file carries in its
// name the modification time of its source (the SVG file, or the program file
// for the pictures compiled into the program), so a changed source is
// rendered again at its first request and its older files are removed. The
// folder is the whole state: the registry keeps no images and no file list.
//
// Resource pictures are the SVG files ":/icons/<id>.svg" compiled into the
// program (or registered at run time); a picture that has no SVG form but a
// plain bitmap ":/icons/<id>.png" is returned as it is, uncached. An
// invalid source gives a null image, never a crash.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

class QSvgRenderer;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A button's face made from its normal face: 0 normal, 1 focused (tinted),
// 2 pressed (moved in under a white edge, tinted deeper). A button keeps the
// normal face alone and makes the others when it shows them.
QImage ButtonFace(const QImage& normal, int face);

class BitmapRegistry {
public:
    // "Quorvane/Bitmaps" under the user's cache folder.
    static std::string DefaultCacheFolder();
    // Replaces the instance by one that caches into folder (created when missing).
    static void setCacheFolder(std::string folder);
    // The instance, or null before the start-up set the folder.
    static BitmapRegistry* getInstance();

    const std::string& cacheFolder() const { return m_folder; }

    // One resource picture at a width (0 or less: the view box's size), the
    // height following from the view box; white background.
    QImage getResourceBitmap(unsigned id, int width);
    // Three cells side by side: normal, focused, pressed.
    QImage getButtonStrip(unsigned id, int cellWidth);
    // The same with a second picture drawn over the first at a scale.
    QImage getOverlayButtonStrip(unsigned baseId, unsigned overlayId, float scale, int cellWidth);
    // An SVG file fitted into the size with its aspect ratio kept, on a
    // background colour or transparent; any other file is loaded stretched.
    QImage getSvgBitmap(const std::string& path, QSize size, std::optional<QColor> background);
    // An SVG file stretched to the size; the path of the cache file, or "".
    std::string getCodeIconBitmap(const std::string& path, QSize size, bool transparent);
    // Resource pictures in cells of one strip (-1 leaves a cell empty); the
    // path of the cache file, or "" for no ids.
    std::string getRibbonImage(const std::string& name, std::vector<int> ids, QSize cell);

    void purgeAll();
    void purgeFile(const std::string& path);
    void purgeResource(unsigned id);
    void purgeName(const std::string& name);
    // Removes every file of the folder matching the wildcard pattern.
    void deleteMatching(const std::string& pattern);
    // Writes the image as a BMP file (through a temporary file) and returns it.
    QImage saveBitmap(const QImage& image, const std::string& path);

    // The file whose time stamps the resource pictures (the executable).
    void setProgramFile(std::string path) { m_programFile = std::move(path); }
    // An SVG picture given at run time takes the place of the resource of its id.
    static void RegisterSvgResource(unsigned id, QByteArray svg);

    static std::string Md5Hex(const std::string& bytes);
    // Makes the program's pictures and dialog templates reachable (once).
    static void InitResources();

private:
    explicit BitmapRegistry(std::string folder);
    std::string Stamp(const std::string& file) const;
    std::string CacheFile(const std::string& key, const std::string& stamp) const;
    QImage Lookup(const std::string& file) const;
    // A resource picture through the cache: render makes the image on a miss.
    QImage CachedResource(const std::string& key, unsigned id,
                          const std::function<QImage(QSvgRenderer&)>& render);
    std::string ProgramStamp() const { return Stamp(m_programFile); }

    static std::unique_ptr<BitmapRegistry> instance;
    std::string m_folder;
    std::string m_programFile;
};
