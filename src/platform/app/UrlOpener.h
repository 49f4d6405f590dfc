#pragma once

#include <functional>
#include <string>

namespace bc {

/// Opens a web page in the system's browser. The windowed front end installs SDL's URL opener;
/// until then (headless runs, tests) a request is only logged ("would open URL"), so no browser
/// starts where nobody looks. The address is handed over as it is, never to a shell.
class UrlOpener {
public:
    /// Returns whether the page was handed on (or, without an opener, logged).
    static bool Open(const std::string& url);
    /// Replaces the opener; an empty function restores logging only.
    static void SetOpener(std::function<bool(const std::string&)> opener);
    /// The address of the last `Open` call (empty before any), for tests and the log.
    static const std::string& LastRequested();
};

}  // namespace bc
