#include "platform/app/UrlOpener.h"

#include "platform/core/Debug.h"

namespace bc {

namespace {
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
std::string& Last() {
    static std::string last;
    return last;
}
}  // namespace

bool UrlOpener::Open(const std::string& url) {
    Last() = url;
    // Only web addresses: a file path or another scheme handed to the system opener could start
    // a program.
    if (!url.starts_with("https://") && !url.starts_with("http://")) {
        Debug::LogWarning("not opening " + url + ": not a web address");
        return false;
    }
    if (!Opener()) {
        Debug::Log("would open " + url);
        return true;
    }
    return Opener()(url);
}

void UrlOpener::SetOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

const std::string& UrlOpener::LastRequested() { return Last(); }

}  // namespace bc
