#include "dvplatform/DvProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace dvp {

namespace {

bool IsExecutable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string FindProgram(const char* name, const std::vector<std::string>& more) {
    std::vector<std::string> dirs;
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "";
    size_t at = 0;
    while (at <= all.size()) {
        size_t colon = all.find(':', at);
        if (colon == std::string::npos)
            colon = all.size();
        std::string dir = all.substr(at, colon - at);
        if (!dir.empty() && dir[0] == '/')
            dirs.push_back(dir);
        at = colon + 1;
    }
    dirs.insert(dirs.end(), more.begin(), more.end());
    for (const std::string& dir : dirs) {
        std::string candidate = dir + "/" + name;
        if (IsExecutable(candidate))
            return candidate;
    }
    return "";
}

bool RunProgram(const std::vector<std::string>& args, const std::string& stdinPath) {
    if (args.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdinPath.empty())
        posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
    pid_t pid = 0;
    int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace dvp
