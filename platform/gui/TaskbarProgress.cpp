/*
 * Turns progress reports into D-Bus signals sent on a private connection to the session bus. Init
 * opens the connection, SetState and SetValue keep the latest state and fraction and hand them to
 * Send, and Release closes it. Until Init succeeds, both setters return without storing anything.
 */
#include "platform/gui/TaskbarProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace platform {

namespace {

// Qt registers connections by name, so a number per connection keeps two objects from sharing one
// and closing it under each other.
std::atomic<int> g_connections{0};

} // namespace

TaskbarProgress::TaskbarProgress(std::string desktopEntry) : m_strAppUri("application://" + desktopEntry) {}

TaskbarProgress::~TaskbarProgress() {
    Release();
}

bool TaskbarProgress::Init(bool) {
    if (m_bInitialised) return IsAvailable();
    // Nothing of the system library is started here, whatever the flag.
    m_bLibraryStarted = false;
    // Set before the address is looked up, so a failed attempt is not repeated until Release
    // clears it.
    m_bInitialised = true;
    // The bus of this session only, as the environment names it: no bus is
    // launched for the program.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return false;
    m_strConnection = "kestrane-taskbar-" + std::to_string(++g_connections);
    auto bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromUtf8(address), QString::fromStdString(m_strConnection)));
    if (!bus->isConnected()) {
        // The name stays registered with Qt even when connecting failed.
        QDBusConnection::disconnectFromBus(QString::fromStdString(m_strConnection));
        return false;
    }
    m_pBus = std::move(bus);
    return true;
}

void TaskbarProgress::Release() {
    if (!m_bInitialised) return;
    if (m_pBus) {
        // The handle goes first, since Qt closes a connection only once no object refers to it.
        m_pBus.reset();
        QDBusConnection::disconnectFromBus(QString::fromStdString(m_strConnection));
    }
    m_bLibraryStarted = false;
    m_bInitialised = false;
}

bool TaskbarProgress::IsAvailable() const {
    return m_pBus != nullptr;
}

void TaskbarProgress::SetState(QWidget*, int state) {
    if (!m_pBus) return;
    m_nState = state >= kIndeterminate && state <= kPaused ? state : kNoProgress;
    Send(false);
}

void TaskbarProgress::SetValue(QWidget*, std::uint32_t completed, std::uint32_t total) {
    if (!m_pBus) return;
    // The cast comes before the division: 1 of 4 gives 0.25, not 0. 150 of 100 is capped at 1.
    m_dProgress = total == 0 ? 0.0 : std::min(1.0, static_cast<double>(completed) / total);
    Send(true);
}

void TaskbarProgress::Send(bool withProgress) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/kestrane"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    if (withProgress) properties.insert(QStringLiteral("progress"), m_dProgress);
    // Docks draw no indeterminate bar: that state shows none.
    properties.insert(QStringLiteral("progress-visible"), m_nState >= kNormal);
    properties.insert(QStringLiteral("urgent"), m_nState == kError || m_nState == kPaused);
    signal << QString::fromStdString(m_strAppUri) << properties;
    m_pBus->send(signal);
}

} // namespace platform
