// tests/make_support.cpp -- programs run under a deadline, the fixture
// modules, folder listings, a made disk checked.
#include "tests/make_support.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tools/tunegen/fixtures.h"

namespace fs = std::filesystem;

namespace {

// A file under /tmp for one stream of the child's, read and removed after.
std::string temp_file() {
    char name[] = "/tmp/korvite-make-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return "";
    close(fd);
    return name;
}

std::string take(const std::string& path) {
    std::vector<uint8_t> bytes = file_bytes(path);
    unlink(path.c_str());
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

run_result run(const std::vector<std::string>& argv, const std::string& dir, int timeout_s) {
    std::string out_path = temp_file(), err_path = temp_file();
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        int out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
        int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
        int null = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || null < 0 || (!dir.empty() && chdir(dir.c_str()) != 0)) _exit(126);
        dup2(null, 0), dup2(out, 1), dup2(err, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    run_result r;
    if (pid < 0) return r;
    setpgid(pid, pid);  // also from here, so no kill can come before it
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        siginfo_t info{};
        ended = waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Whatever the run left of its group goes with it; the leader is not yet
    // reaped, so its id still names this group and no other.
    kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = take(out_path);
    r.err = take(err_path);
    return r;
}

void expect_checks_clean(const std::string& disk, const std::string& modules,
                         const std::string& program) {
    run_result checked =
        run({program.empty() ? KORVITE_TOOL : program, "check", disk, "--modules", modules});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.err, "") << disk;
    EXPECT_THAT(checked.out, ::testing::MatchesRegex("0 errors, 0 warnings; [^\n]*\n")) << disk;
}

run_result korvite(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> argv{KORVITE_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, dir);
}

std::vector<std::string> disk_fixture_paths() {
    std::vector<std::string> paths;
    for (const disk_fixture& f : disk_fixtures)
        paths.push_back(std::string(KORVITE_FIXTURES_DIR) + "/" + disk_fixture_dir + "/" + f.file);
    return paths;
}

std::string copy_disk_fixtures(const scratch_dir& folder, const std::string& name) {
    std::string to = folder.path(name);
    fs::create_directories(to);
    for (const std::string& path : disk_fixture_paths())
        fs::copy_file(path, to + "/" + fs::path(path).filename().string());
    return to;
}

std::vector<std::string> listing(const std::string& root) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(e.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
