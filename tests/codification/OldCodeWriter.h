// Writes codes and offsets in the form of an older codification version,
// field by field as those files held them, for the reading tests.
#pragma once

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "platform/archive/Archive.h"

#include <string>
#include <vector>

// Writes the field sequence of an offset and of a code for a chosen file version, v. Both structs
// return the class information of CDeport and CCode, so they pass for those classes in an archive.
// The version decides which fields are written and in what form, and the order of the calls is the
// file layout: moving one shifts whatever follows. OldCode holds one OldDeport and writes it in
// the middle of its own fields, so the two must have the same version.
struct OldDeport : platform::Serializable {
    int v = 37;
    std::string plan = "MURS";
    std::string typeLigne = "CONTINU";
    std::int16_t couleur = 3;
    std::int16_t type16 = 3;
    double espacement = 2.5;
    double largeur = 2.5, profondeur = 1.2;

    const platform::ClassInfo& GetRuntimeClass() const override { return CDeport::classInfo; }
    void Serialize(platform::Archive& ar) override {
        // Below version 5 a text takes a fixed length, given by the second argument; from 5 on
        // that length is ignored. The plan "MURS" is thus a 20-character field in version 4 and a
        // plain string in version 5.
        auto text = [&](const std::string& s, std::size_t fixed) {
            if (v < 5)
                ar.WriteFixedText(s, fixed);
            else
                ar.WriteString(s);
        };
        if (v >= 15) {
            ar.WriteString("nom");
            ar.WriteString("");
        }
        ar.WriteI16(couleur);
        // The field widens to 32 bits at version 19. Going through the unsigned 16-bit type stops
        // the sign from spreading: -1 is written as 0xFFFF, not 0xFFFFFFFF.
        if (v >= 19)
            ar.WriteU32(static_cast<std::uint16_t>(type16));
        else
            ar.WriteI16(type16);
        text(plan, 20);
        text("BLOC", 20);
        if (v >= 29) ar.WriteString("");
        text("1", 60);
        ar.WriteF64(1.0);
        text("1", 60);
        ar.WriteF64(1.0);
        if (v >= 6) {
            ar.WriteString("1");
            ar.WriteF64(1.0);
            ar.WriteString("");
        }
        text(typeLigne, 20);
        if (v >= 14)
            ar.WriteString("0.1");
        else
            ar.WriteF64(0.1);
        text("0.5", 60);
        if (v >= 11)
            ar.WriteString("0");
        else
            ar.WriteF64(0.0);
        ar.WriteF64(-1.0);
        // The member espacement reaches the file only below version 11; from there on the text is
        // the constant 2.5.
        if (v >= 11)
            ar.WriteString("2.5");
        else
            ar.WriteF64(espacement);
        if (v >= 6) ar.WriteString("0.0");
        // Version 37 writes six numbers, by default 0, 0, 2.5, 0, 2.5 and 1.2. Versions 10 to 36
        // write only the last two of them, and earlier ones none.
        if (v >= 37)
            for (double d : {0.0, 0.0, largeur, 0.0, largeur, profondeur})
                ar.WriteF64(d);
        else if (v >= 10) {
            ar.WriteF64(largeur);
            ar.WriteF64(profondeur);
        }
        if (v >= 16)
            for (int i = 0; i < 3; ++i) {
                ar.WriteString("1");
                ar.WriteF64(1.0);
            }
        if (v >= 19) ar.WriteU16(0);
        if (v >= 25) ar.WriteI32(-1);
        // Present in versions 21 to 27 only, so a plain lower bound would shift the fields of
        // version 28 and later.
        if (v >= 21 && v <= 27) ar.WriteU32(0);
        if (v >= 33) {
            ar.WriteString("");
            ar.WriteString("");
            ar.WriteString("");
            ar.WriteI16(-1);
            ar.WriteU32(0);
            ar.WriteU32(0);
        }
        if (v >= 5) ar.WriteCount(0);
    }
};

struct OldCode : platform::Serializable {
    int v = 37;
    std::int16_t kind = CCode::kPoint;
    std::string name = "42";
    std::int32_t oldName = 42;
    std::uint32_t options = 0x400000;
    double rotation = 0.0;
    std::int32_t geometrie = 0;
    std::string table = "TABLE";
    std::vector<std::string> champs;
    OldDeport deport;
    // An object of the obsolete GIS description (versions 27 to 33), which
    // codes could share.
    const platform::Serializable* gis = nullptr;

    OldCode() = default;
    // Hands the version on to the offset. Setting v alone afterwards would leave the offset in
    // another layout.
    explicit OldCode(int version) : v(version) { deport.v = version; }
    const platform::ClassInfo& GetRuntimeClass() const override { return CCode::classInfo; }
    void Serialize(platform::Archive& ar) override {
        auto text = [&](const std::string& s, std::size_t fixed) {
            if (v < 5)
                ar.WriteFixedText(s, fixed);
            else
                ar.WriteString(s);
        };
        ar.WriteI16(kind);
        // Version 1 takes the number oldName and ignores name, so a test of that version sets
        // oldName; versions 3 and 4 take name in a fixed field of 11.
        if (v == 1)
            ar.WriteI32(oldName);
        else if (v == 3 || v == 4)
            ar.WriteFixedText(name, 11);
        else if (v >= 5)
            ar.WriteString(name);
        if (v >= 10) ar.WriteString("classe");
        if (v >= 20) ar.WriteString("EAU");
        text("description", 60);
        if (v >= 7) ar.WriteString("");
        if (v >= 28) ar.WriteCount(0);
        if (v >= 17) {
            ar.WriteString("");
            ar.WriteString("");
        }
        text("STANDARD", 20);
        text("STANDARD", 20);
        // This field begins at version 4, so it cannot go through text(), which would write it in
        // versions 1 to 3 too.
        if (v >= 5)
            ar.WriteString("STANDARD");
        else if (v == 4)
            ar.WriteFixedText("STANDARD", 20);
        if (v >= 8)
            for (int i = 0; i < 3; ++i)
                ar.WriteF64(2.0);
        text("PTS", 20);
        text("NUM", 20);
        text("ALT", 20);
        if (v >= 5)
            ar.WriteString("COM");
        else if (v == 4)
            ar.WriteFixedText("COM", 20);
        for (int i = 0; i < 3; ++i)
            ar.WriteI16(-1);
        if (v >= 9) ar.WriteI16(-1);
        if (v >= 12) {
            ar.WriteI32(0);
            for (int i = 0; i < 6; ++i)
                ar.WriteString("");
        }
        // The count must match the number of objects that follow.
        ar.WriteCount(1);
        ar.WriteObject(&deport);
        // Below version 19 only the low 16 bits are kept: the default 0x400000 is bit 22 and is
        // written as 0.
        if (v >= 19)
            ar.WriteU32(options);
        else
            ar.WriteI16(static_cast<std::int16_t>(options));
        ar.WriteF64(1.0);
        ar.WriteF64(1.0);
        ar.WriteF64(rotation);
        if (v >= 18) {
            ar.WriteU16(1);
            ar.WriteU16(127);
        }
        if (v >= 20) ar.WriteI32(0);
        // Versions 21 to 24 write two strings here, 25 to 27 five, and 28 onwards six.
        if (v >= 21) {
            ar.WriteString("");
            ar.WriteString("");
            if (v >= 28) ar.WriteString("");
            if (v >= 25)
                for (int i = 0; i < 3; ++i)
                    ar.WriteString("");
        }
        if (v >= 21 && v <= 27) {
            ar.WriteU32(2);
            ar.WriteU32(7);
            ar.WriteU32(8);
        }
        // Before version 23 table, geometrie and champs are not written, whatever a test sets.
        if (v >= 23) {
            ar.WriteString(table);
            ar.WriteI32(geometrie);
            ar.WriteCount(champs.size());
            for (const std::string& value : champs)
                ar.WriteString(value);
        }
        if (v >= 27 && v <= 33) {
            ar.WriteU32(0);
            ar.WriteString("gml");
            ar.WriteU32(0);
            // A null gis writes a count of 0 and no object. The pointer is not owned, so its
            // object must outlive the writing; several codes may hold the same one.
            ar.WriteCount(gis ? 1 : 0);
            if (gis) ar.WriteObject(gis);
        }
        if (v >= 34) {
            ar.WriteU32(1);
            ar.WriteCount(0);
        }
        if (v >= 36) {
            ar.WriteString("STANDARD");
            for (int i = 0; i < 3; ++i)
                ar.WriteU16(0);
            ar.WriteString("CONTINU");
            ar.WriteString("0");
            ar.WriteI16(-1);
            for (double d : {1.0, 1.8, 6.0, 2.0})
                ar.WriteF64(d);
        }
    }
};
