// An automation object of a management product, called by method name.
//
// The management products are reached through the automation of their own
// platform, whose object server is found by its ProgID (the product's
// name). None exists on this system: the program's factory finds no object,
// and the export says so. A product offering the methods through another
// channel plugs its own factory in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XAutomationDriver {
public:
    virtual ~XAutomationDriver() = default;

    // Whether the object knows a method of that name.
    virtual bool HasMethod(const std::string& name) const = 0;
    // Calls a method with text arguments; its result as an integer (0 for
    // none). False when the object does not know the name: nothing is called.
    virtual bool InvokeByName(const std::string& name, const std::vector<std::string>& arguments,
                              std::int32_t& result) = 0;

    // The three methods of the quote export, by their names in the string table.
    static std::string OuvrirDossierName();
    static std::string ImporterFichierName();
    static std::string FermerDossierName();
    // False beforehand and when not called.
    bool OuvrirDossier(const std::string& path);
    // 0 means success; 0 beforehand.
    std::int16_t ImporterFichier(const std::string& file);
    void FermerDossier();

    // Makes the automation object of a ProgID; null when none is found.
    using Factory = std::function<std::unique_ptr<XAutomationDriver>(const std::string& progId)>;
    static Factory SetFactory(Factory factory);
    static std::unique_ptr<XAutomationDriver> Create(const std::string& progId);
};
