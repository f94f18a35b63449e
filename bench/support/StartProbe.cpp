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

#include <unistd.h>

namespace {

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
    qApp->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
