// Feeds arbitrary bytes to the save-file loader: first to the parser in memory, then as a real
// root file through SaveStore::Open, and whatever loads is committed and loaded again. Besides the
// sanitizers' checks it traps when
// - a parsed root does not survive Serialize -> Parse unchanged,
// - the file loader and the parser disagree about whether the bytes are a readable root,
// - a readable root's getters give values outside their documented ranges,
// - a loaded root does not commit to a file that loads the same (and commits to the same bytes),
//   unless the commit is refused for being over the size cap and the file is left as it was,
// - the written text is much longer than what was read.

#include "platform/core/Debug.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveStore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

namespace {

std::string g_folder;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The commits' data never has to survive a power cut here; skipping fsync keeps the fuzzer fast.
class NoSync : public bc::SaveFileCalls {
public:
    int Fsync(int) override { return 0; }
};

std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    static NoSync calls;
    bc::SaveFile::SetCalls(&calls);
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

        // Load -> save -> load through the real files.
        bc::SaveRoot copy = root;
        const std::string text = bc::SaveRoot::Serialize(copy.GetValues());
        // The writer keeps what it read about as compact as it was (a number may be spelled
        // longer: 1E14 is written 100000000000000.0); indenting nested values would break this.
        Check(text.size() <= 5 * size + 16);
        const std::string before = ReadBack(path);
        const bool committed = copy.Commit();
        if (text.size() > bc::SaveStore::kMaxFileBytes) {
            Check(!committed && ReadBack(path) == before);
        } else {
            Check(committed);
            const std::string written = ReadBack(path);
            Check(written == text);
            bc::SaveRoot reloaded = bc::SaveStore::Open("Fuzz");
            Check(reloaded.Exists() && reloaded.GetValues() == *parsed);
            Check(reloaded.Commit() && ReadBack(path) == written);
        }
    }
    // An unreadable file was moved aside; start the next input from an empty folder.
    std::error_code ec;
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(g_folder, ec)) leftovers.push_back(entry.path());
    for (const auto& leftover : leftovers) std::filesystem::remove(leftover, ec);
    return 0;
}
