/*
 * Holds one process-wide folder path, empty until set, in a function-local static built on first
 * use.
 */
#include "platform/storage/PersistentData.h"

#include <utility>

namespace bc {

namespace {
std::string& Path() {
    static std::string path;
    return path;
}
}  // namespace

void SetPersistentDataPath(std::string path) { Path() = std::move(path); }

const std::string& PersistentDataPath() { return Path(); }

}  // namespace bc
