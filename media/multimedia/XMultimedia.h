// A multimedia object (entity kind 29): a position of the drawing with the
// photos, sound and text notes of its own media folder beside the survey
// document, and an optional link to a sight with which it moves.
//
// The media folder is the document's path less its extension, then the
// object's name; an object whose name is empty, "." or "..", or holds a
// separator, has no folder, so that nothing it does reaches the root or
// outside it. While linked, the object is in its sight's list, which tells
// it when the sight moves or goes.
#pragma once

#include "entities/XEntity.h"
#include "fieldbook/CVisee.h"
#include "settings/XDateTime.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

class XDico;

class XMultimedia : public XEntity, public CViseeMultimediaLink {
    KST_DECLARE_SERIAL(XMultimedia)

public:
    static constexpr std::int16_t kKind = 29;
    static constexpr std::size_t kFileCount = 8;

    XMultimedia();
    explicit XMultimedia(const XEntityExtents& box);
    ~XMultimedia() override;

    // After the common part: position, name, second text, scales,
    // direction, then (version 48) the sight index, distance, reference and bearing.
    void Serialize(platform::Archive& ar) override;
    static void BindMultimediaRecord(XDico& dico, XMultimedia* prototype);

    bool ClipToWindow(const XClipWindow&, bool) override { return false; }
    int GetVertexCount() const override { return 1; }
    void GetVertices(std::vector<XCoord>& list) const override;
    std::array<double, 3> GetVertex(int) const override { return {m_x, m_y, m_z}; }
    HandleCursor GetHandleCursor(int) const override { return XEntity::GetHandleCursor(5); }
    void Move(const double from[3], const double to[3]) override;
    void Rotate(const double centre[2], double a, double b, double c, double d) override;
    // Sets the direction; the position stays.
    void Rotate2(const double centre[2], double angle) override;
    void Scale(const double centre[3], double factor) override { UpdateExtents(); }
    // The mirrors (XDbMultimedia, XDgMultimedia); the DWG one follows the
    // position, and only it.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void UpdateDwgEntity() override;
    XEntity* Clone() const override;
    void UpdateExtents() override;

    // The root of the current document's media, and the object's own folder.
    static std::optional<std::filesystem::path> GetMultimediaRoot(const XEntityDocument* doc);
    std::optional<std::filesystem::path> GetFolder() const;
    // A name no sub-folder of the root bears, from the base ("info" without one).
    void MakeUniqueName(const std::string* base = nullptr);
    bool EnsureFolder();
    // Deletes the object's files and folder (a nameless object's none); the
    // object stays.
    void DeleteFiles();
    // The files and folder, then the object.
    bool DeleteWithFiles();

    // The sight link: the given sight, else the one at the object, else the
    // most recent unless the nearest is 5 units closer.
    void LinkToVisee(CVisee* sight);
    void UpdatePositionFromVisee() override;
    void ViseeDestroyed() override { m_pVisee = nullptr; }
    // The first eight files of the media folder, in enumeration order.
    void ListMultimediaFiles();
    // The photos as raster images in a column above and right of the object.
    void InsertPhotos();

    // The path of a new photo (extension ".jpg" when none is given) or
    // video in the media folder, named by date and time or by the user's
    // formula and, when the settings ask, confirmed on the keypad. The name
    // stays one file of the folder; false, after a beep, for "." or "..", or
    // for a path of more than 260 characters, and false without a folder.
    bool MakeMediaFileName(std::string& path, const char* extension = nullptr);
    // The selector: photo, text note or sound note for this object.
    bool RunSelector();
    // Starts the sound recorder on the folder's "dictaphone.wav".
    bool RecordSound();
    // Opens the folder's "note.rtf", made empty the first time, in the
    // program the desktop gives text notes.
    bool EditNote();
    // Where the date names read the time; the clock of the machine when null.
    static void SetClock(XDateTime (*clock)());

    CVisee* GetVisee() const { return m_pVisee; }

    double m_x = 0, m_y = 0, m_z = 0;
    double m_dDirection;
    std::string m_strName;
    std::string m_strText2;
    double m_dScaleX = 1, m_dScaleY = 1;
    XDateTime m_date;
    double m_dDistance = 0, m_dBearing = 0, m_dReference = 0;
    std::array<std::string, kFileCount> m_strFiles;

private:
    void Unlink();
    bool NameByFormula(const std::string& formula, std::string& name);
    CVisee* m_pVisee = nullptr;
    // A copy keeps its original's sight and hears when it goes, but only the
    // original follows it.
    bool m_bFollows = true;
};

// The explorer of the document's media folders, the object of that name
// (any case) selected; "Aucune donnée Multimédia" when the document has no
// media root or the root does not exist.
void ShowMultimediaExplorer(XEntityDocument* doc, const std::string& name);
