// Preloaded into a program started by a benchmark: when the first top-level
// window of the class KST_PROBE_WINDOW names (a QDialog, a QMainWindow) is
// shown and the events its showing posted have run, writes the program's
// resident memory (kB) and the count of shared libraries it has loaded to
// the file KST_PROBE_OUT, and ends the program there.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <malloc.h>
#include <time.h>

#include <unistd.h>

namespace {

// When the program's stages were reached, for KST_PROBE_TRACE.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
const double g_loaded = Now(); // the libraries loaded and relocated
double g_application = 0;      // the application object made

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The shared objects mapped, the probe itself left out.
std::size_t Libraries() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> objects;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos && path.find("kst_start_probe") == std::string::npos)
            objects.insert(path);
    }
    return objects.size();
}

class Probe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !m_seen && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const char* wanted = std::getenv("KST_PROBE_WINDOW");
            if (widget->isWindow() && widget->inherits(wanted ? wanted : "QWidget")) {
                m_seen = true;
                QTimer::singleShot(0, [] {
                    if (const char* out = std::getenv("KST_PROBE_OUT")) {
                        std::ofstream file(out);
                        file << ResidentKb() << ' ' << Libraries() << '\n';
                    }
                    // The whole memory map, to see where the resident memory is.
                    if (const char* smaps = std::getenv("KST_PROBE_SMAPS")) {
                        std::ifstream in("/proc/self/smaps");
                        std::ofstream(smaps) << in.rdbuf();
                    }
                    // And how much of the heap is in use, and how much is
                    // free room the heap keeps.
                    if (std::getenv("KST_PROBE_TRACE")) {
                        const struct mallinfo2 heap = mallinfo2();
                        std::fprintf(stderr,
                                     "probe: application %.1f ms, window shown %.1f ms after loading; "
                                     "heap %zu kB in use, %zu kB free\n",
                                     g_application - g_loaded, Now() - g_loaded, heap.uordblks / 1024,
                                     heap.fordblks / 1024);
                    }
                    std::fflush(nullptr);
                    _exit(0);
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void InstallProbe() {
    g_application = Now();
    qApp->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
