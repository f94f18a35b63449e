#include "document/CBubble.h"

#include "document/XAppServices.h"
#include "platform/system/Waits.h"
#include "settings/XGeneralOptions.h"

#include <atomic>

namespace {

std::atomic<BubbleWindowUpdater> g_updater{nullptr};

} // namespace

void SetBubbleWindowUpdater(BubbleWindowUpdater updater) {
    g_updater.store(updater);
}

bool IsBubbleCorrectionOn() {
    if (XAppServices* app = GetAppServices()) return app->GetOptions().m_bCorrectionBulle != 0;
    return true;
}

CBubble::CBubble() : m_nTick(platform::TickCount()) {}

int CBubble::GetState() const {
    return GetState(IsBubbleCorrectionOn(), platform::TickCount());
}

int CBubble::GetState(bool correctionOn, std::uint64_t now) const {
    if (now > m_nTick && now - m_nTick > kStaleMs) return 0;
    if (!correctionOn) return 1;
    if (m_bCalibree && m_bCompensation) return 3;
    if (m_bCompensation) return 2;
    return 1;
}

void CBubble::Update() {
    if (!m_hWndBulle) return;
    if (BubbleWindowUpdater updater = g_updater.load())
        updater(m_hWndBulle, m_dTangage, m_dRoulis, GetState());
}

void CBubble::Clear() {
    m_dTangage = m_dRoulis = m_dAvCanne = m_dGisCanne = 0.0;
    m_bCalibree = m_bCompensation = 0;
}

void CBubble::Reset() {
    m_nTick = 0;
    m_dTangage = m_dRoulis = 0.0;
    m_dAvCanne = m_dGisCanne = 0.0;
    m_bCalibree = m_bCompensation = 0;
    if (!m_hWndBulle) return;
    if (BubbleWindowUpdater updater = g_updater.load()) updater(m_hWndBulle, 0.0, 0.0, GetState());
}
