// Feeds arbitrary bytes to the save-file loader: first to the parser in memory, then as a real
// root file through SaveStore::Open. Besides the sanitizers' checks it traps when
// - a parsed root does not survive Serialize -> Parse unchanged,
// - the file loader and the parser disagree about whether the bytes are a readable root,
// - a readable root's getters give values outside their documented ranges.

#include "platform/core/Debug.h"
#include "platform/storage/SaveStore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

namespace {

std::string g_folder;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void ReadEveryKey(const bc::SaveRoot& root) {
    for (const auto& [key, value] : root.GetValues()) {
        (void)root.GetInt(key, 7);
        const float f = root.GetFloat(key, 0.5f);
        Check(!std::isnan(f) && !std::isinf(f));
        const double d = root.GetDouble(key, 0.5);
        Check(!std::isnan(d) && !std::isinf(d));
        (void)root.GetBool(key);
        (void)root.GetString(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bc::Debug::SetQuiet(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "bonecall-fuzz-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) std::abort();
    g_folder = name.data();
    bc::SaveStore::SetStorageLocation(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::optional<bc::SaveRoot::Values> parsed = bc::SaveRoot::Parse(bytes);
    if (parsed) {
        const std::string text = bc::SaveRoot::Serialize(*parsed);
        const std::optional<bc::SaveRoot::Values> again = bc::SaveRoot::Parse(text);
        Check(again.has_value() && *again == *parsed);
    }

    // The same bytes as a file on disk, read the way the game reads its save.
    const std::string path = g_folder + "/Fuzz.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const bc::SaveRoot root = bc::SaveStore::Open("Fuzz");
    const bool fits = size <= bc::SaveStore::kMaxFileBytes;
    Check(root.Exists() == (parsed.has_value() && fits));
    if (root.Exists()) {
        Check(root.GetValues() == *parsed);
        ReadEveryKey(root);
    }
    // An unreadable file was moved aside; start the next input from an empty folder.
    std::error_code ec;
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(g_folder, ec)) leftovers.push_back(entry.path());
    for (const auto& leftover : leftovers) std::filesystem::remove(leftover, ec);
    return 0;
}
