/*
 * Turns a mode number into a string literal, which callers may keep but must not free.
 */
#include "fieldbook/GpsModeText.h"

const char* GpsModeText(int mode) {
    switch (mode) {
    case 0:
        return "INV";
    case 1:
        return "AUTO";
    case 2:
        return "DGPS";
    case 3:
    case 5:
        return "FLOAT";
    case 4:
        return "FIXED";
    case 9:
        return "XFILL";
    default:
        return "UNK";
    }
}
