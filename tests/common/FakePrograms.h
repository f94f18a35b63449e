// Programs of the machine stood in for by scripts of the test: a folder put
// first on PATH for the lifetime of the object, with the scripts written
// into it. FakeNmcli answers as NetworkManager's nmcli would, from files of
// that folder, and records every call.
#pragma once

#include "tests/common/TempDir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kst::test {

class FakePrograms {
public:
    FakePrograms() {
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        ::setenv("PATH", (m_dir.Path().string() + ":" + m_savedPath).c_str(), 1);
    }
    ~FakePrograms() { ::setenv("PATH", m_savedPath.c_str(), 1); }
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;

    const std::filesystem::path& Folder() const { return m_dir.Path(); }
    // A shell script of that name.
    void Add(const std::string& name, const std::string& body) {
        const auto file = m_dir / name;
        std::ofstream(file) << "#!/bin/sh\n" << body;
        ::chmod(file.c_str(), 0755);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(m_dir / name) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_dir / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Leaves only this folder on PATH: the machine's own programs are gone.
    void HideSystemPrograms() { ::setenv("PATH", m_dir.Path().c_str(), 1); }

private:
    TempDir m_dir;
    std::string m_savedPath;
};

// nmcli: the interfaces from "devices" (exit status "devices.status"), the
// networks of interface D from "networks-D" or, once joined, from
// "networks-D.joined"; a join exits with "connect.status" (0 when missing)
// and marks D joined on success. Each call's arguments go to "calls", one
// line per call, each argument in brackets; its LC_ALL to "locale".
class FakeNmcli : public FakePrograms {
public:
    FakeNmcli() {
        Add("nmcli", R"sh(d="$(dirname "$0")"
for a in "$@"; do printf '[%s]' "$a"; done >> "$d/calls"
echo >> "$d/calls"
printf '%s\n' "$LC_ALL" > "$d/locale"
case "$1 $2 $3 $4 $5 $6 $7" in
"-t -f DEVICE,TYPE device   ")
  cat "$d/devices" 2>/dev/null
  exit "$(cat "$d/devices.status" 2>/dev/null || echo 0)";;
"-t -f ACTIVE,SSID device wifi list ifname")
  if [ -e "$d/joined-$8" ]; then cat "$d/networks-$8.joined"; else cat "$d/networks-$8" 2>/dev/null; fi
  exit 0;;
"device wifi connect "*)
  st="$(cat "$d/connect.status" 2>/dev/null || echo 0)"
  [ "$st" = 0 ] && : > "$d/joined-$6"
  exit "$st";;
esac
exit 2
)sh");
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        std::istringstream in(Read("calls"));
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }
};

} // namespace kst::test
