// The network clock against a real NTP server: chronyd, run by this test in the foreground on a
// free port of 127.0.0.1 with its own configuration, never touching the system clock.

#include "support/game/NtpTestSupport.h"

#include "platform/core/GameObject.h"
#include "platform/storage/TempFolder.h"
#include "services/NtpDate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bc {
namespace {

constexpr const char* kChronyd = "/usr/sbin/chronyd";

uint16_t FreeLoopbackPort() {
    net::UdpSocket probe;
    probe.Open(net::SocketAddress::LoopbackV4(0));
    probe.Bind(net::SocketAddress::LoopbackV4(0));
    return probe.LocalAddress().Port();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// chronyd in the foreground (-d), without control of the system clock (-x); stopped, and waited
// for, when this goes.
class Chronyd {
public:
    Chronyd(const test::TempFolder& folder, uint16_t port) : _log(folder / "chronyd.log") {
        const std::string conf = folder / "chrony.conf";
        std::ofstream(conf) << "port " << port << "\n"
                            << "bindaddress 127.0.0.1\n"
                            << "allow 127.0.0.1\n"
                            << "local stratum 8\n"
                            << "cmdport 0\n"
                            << "pidfile " << (folder / "chronyd.pid") << "\n"
                            << "driftfile " << (folder / "chronyd.drift") << "\n";
        // As root it keeps root rather than switching to the packaged service's user; otherwise
        // -U lets it run as whoever runs the tests.
        std::vector<std::string> args = {kChronyd, "-d", "-x", "-f", conf};
        if (::geteuid() == 0) args.insert(args.end(), {"-u", "root"});
        else args.push_back("-U");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&_pid, kChronyd, &files, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Chronyd() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(_pid, nullptr, WNOHANG) == _pid) return;
            ::usleep(10'000);
        }
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    bool Started() const { return _pid > 0; }
    /// Still running (false once it has exited on its own).
    bool Running() {
        if (_pid <= 0) return false;
        if (::waitpid(_pid, nullptr, WNOHANG) == _pid) {
            _pid = -1;
            return false;
        }
        return true;
    }
    std::string Log() const { return ReadAll(_log); }

private:
    std::string _log;
    pid_t _pid = -1;
};

TEST(NtpDateWithChrony, SyncsFromARealServerOnLoopback) {
    if (::access(kChronyd, X_OK) != 0) GTEST_SKIP() << "chronyd is not installed (Debian package chrony; scripts/setup adds it)";
    test::TempFolder folder;
    const uint16_t port = FreeLoopbackPort();
    Chronyd chronyd(folder, port);
    if (!chronyd.Started()) GTEST_SKIP() << "chronyd could not be started";

    test::TestWorld world;
    test::NtpSettingsScope settings(port, 1.0f);
    NtpDate* clock = nullptr;
    int initialized = 0;
    // chronyd needs a moment to open its port: until then a request fails and the next one goes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (initialized == 0 && std::chrono::steady_clock::now() < deadline) {
        if (!chronyd.Running()) GTEST_SKIP() << "chronyd cannot run here:\n" << chronyd.Log();
        if (clock) world.GetScene().Destroy(clock->GetGameObject());
        clock = &world.Create("Clock").AddComponent<NtpDate>();
        clock->OnTimeInitialized.Add([&] { ++initialized; });
        bool failed = false;
        clock->OnTimeRequestError.Add([&] { failed = true; });
        test::StepRealtimeUntil(world, [&] { return initialized > 0 || failed; }, 2.0);
        if (!initialized) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(initialized, 1) << chronyd.Log();
    // chronyd serves the machine's own clock.
    EXPECT_LT(std::abs((clock->CurDate() - DateTime::UtcNow()).count()), 2000);
}

}  // namespace
}  // namespace bc
