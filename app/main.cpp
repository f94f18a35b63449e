// Kestrane: field observations to coordinates and drawings.
#include "settings/Texts.h"

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    std::printf("Kestrane %s\n", GetString(5016).c_str());
    return 0;
}
