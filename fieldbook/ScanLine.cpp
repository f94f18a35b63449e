/*
 * Runs vsscanf on a copy of the line with the calling thread's locale switched to C, then puts the
 * thread's earlier locale back.
 */
#include "fieldbook/ScanLine.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

int ScanLine(std::string_view line, const char* format, ...) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string text(line); // scanf wants a terminated text
    locale_t old = uselocale(cLocale);
    va_list args;
    va_start(args, format);
    const int n = std::vsscanf(text.c_str(), format, args);
    va_end(args);
    uselocale(old);
    return n < 0 ? 0 : n;
}
