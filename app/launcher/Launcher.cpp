// The program as the user starts it: runs the program proper, beside it
// under its own name and ".bin", with its heap on the processor's large
// pages. The program can start itself again so, but by then the loader has
// mapped and readied all of its libraries, for nothing; this one has next
// to none.
#include "platform/system/Folders.h"
#include "platform/system/LargePages.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Why the program could not be run, as the user reads it.
const char* Why(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "est introuvable";
    case EACCES:
    case EPERM:
        return "ne peut pas être exécuté (droits insuffisants)";
    case ENOEXEC:
        return "n'est pas un programme pour cette machine";
    default:
        return "ne peut pas être exécuté";
    }
}

} // namespace

int main(int, char** argv) {
    const std::string self = platform::folders::Executable().string();
    const std::string program = self + ".bin";
    if (!self.empty()) platform::StartWithLargeHeapPages(program.c_str(), argv);
    std::fprintf(stderr, "Kestrane ne peut pas démarrer : « %s » %s. Réinstaller Kestrane.\n", program.c_str(),
                 Why(self.empty() ? ENOENT : errno));
    return 127;
}
