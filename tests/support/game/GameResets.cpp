#include "hero/PauseManager.h"
#include "support/platform/TestWorld.h"

namespace bc::test {
namespace {

// A paused game stays paused across worlds unless something clears the flag: every world of a game
// test starts and ends unpaused.
const bool kPauseReset = [] {
    TestWorld::AddReset([] { PauseManager::IsPaused = false; });
    return true;
}();

}  // namespace
}  // namespace bc::test
