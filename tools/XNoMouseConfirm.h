// The clicked points are confirmed on a click only: while one of these
// lives, moving the mouse never asks.
#pragma once

#include "document/XAppServices.h"
#include "settings/XGeneralOptions.h"

class NoMouseConfirm {
public:
    NoMouseConfirm() {
        if (XAppServices* app = GetAppServices()) {
            m_options = &app->GetOptions();
            m_saved = m_options->m_bMouseConfirm;
            m_options->m_bMouseConfirm = false;
        }
    }
    ~NoMouseConfirm() {
        if (m_options) m_options->m_bMouseConfirm = m_saved;
    }
    NoMouseConfirm(const NoMouseConfirm&) = delete;
    NoMouseConfirm& operator=(const NoMouseConfirm&) = delete;

private:
    XGeneralOptions* m_options = nullptr;
    decltype(XGeneralOptions::m_bMouseConfirm) m_saved{};
};
