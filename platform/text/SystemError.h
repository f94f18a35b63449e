// The reason the system gives for a failed file, port or socket operation,
// in French: the C library's texts are English whatever the locale, so the
// common error numbers have texts of their own here; any other keeps the
// system's text.
#pragma once

#include <string>
#include <system_error>

namespace platform::text {

// The French reason for an errno value; the system's text for a value the
// table lacks, "Erreur système N" when the system has none either.
std::string SystemErrorText(int code);

// The same for an error code of the standard library: the table for the
// system's and the generic categories, the category's own text otherwise.
std::string SystemErrorText(const std::error_code& code);

// A system_error's text with its reason in French: what the failed
// operation was given stays in front; a file operation gives its paths.
std::string SystemErrorText(const std::system_error& error);

} // namespace platform::text
