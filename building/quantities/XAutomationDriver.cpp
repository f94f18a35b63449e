#include "building/quantities/XAutomationDriver.h"

#include "settings/Texts.h"

namespace {

XAutomationDriver::Factory& CurrentFactory() {
    static XAutomationDriver::Factory factory;
    return factory;
}

} // namespace

std::string XAutomationDriver::OuvrirDossierName() {
    return GetString(33148);
}
std::string XAutomationDriver::ImporterFichierName() {
    return GetString(33150);
}
std::string XAutomationDriver::FermerDossierName() {
    return GetString(33149);
}

bool XAutomationDriver::OuvrirDossier(const std::string& path) {
    std::int32_t result = 0;
    return InvokeByName(OuvrirDossierName(), {path}, result) && result != 0;
}

std::int16_t XAutomationDriver::ImporterFichier(const std::string& file) {
    std::int32_t result = 0;
    if (!InvokeByName(ImporterFichierName(), {file}, result)) return 0;
    return static_cast<std::int16_t>(result);
}

void XAutomationDriver::FermerDossier() {
    std::int32_t result = 0;
    InvokeByName(FermerDossierName(), {}, result);
}

XAutomationDriver::Factory XAutomationDriver::SetFactory(Factory factory) {
    Factory previous = std::move(CurrentFactory());
    CurrentFactory() = std::move(factory);
    return previous;
}

std::unique_ptr<XAutomationDriver> XAutomationDriver::Create(const std::string& progId) {
    const Factory& factory = CurrentFactory();
    return factory ? factory(progId) : nullptr;
}
