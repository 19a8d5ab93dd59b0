/*
 * Starts programs directly, without a shell, and waits for them to end. RunProgramWith finds the
 * program file, describes the child's streams as spawn actions, spawns it, reads its collected
 * output to the end and only then reaps it. RunProgram wraps this for callers that need just
 * success or failure.
 */
#include "dvplatform/DvProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace dvp {

namespace {

// Folders carry execute bits too, so access alone would accept one.
bool IsExecutable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Our environment with the entries' variables replaced or added.
std::vector<std::string> Environment(const std::vector<std::string>& entries) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        // The length includes the equals sign, so an entry for PATH= replaces PATH but not
        // PATHEXT.
        const size_t nameLength = eq ? size_t(eq - *e) + 1 : std::strlen(*e);
        bool replaced = false;
        for (const std::string& entry : entries)
            replaced = replaced || entry.compare(0, nameLength, *e, nameLength) == 0;
        if (!replaced)
            env.emplace_back(*e);
    }
    env.insert(env.end(), entries.begin(), entries.end());
    return env;
}

// The pointers lead into texts, which must outlive them unchanged. The closing null ends the list
// for posix_spawn.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& t : texts)
        out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

} // namespace

std::string FindProgram(const char* name, const std::vector<std::string>& more) {
    std::vector<std::string> dirs;
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "";
    size_t at = 0;
    // Stepping past the last colon takes at beyond the size and ends the loop. Empty and relative
    // parts of PATH are dropped, so it never leads to a search of the current directory.
    while (at <= all.size()) {
        size_t colon = all.find(':', at);
        if (colon == std::string::npos)
            colon = all.size();
        std::string dir = all.substr(at, colon - at);
        if (!dir.empty() && dir[0] == '/')
            dirs.push_back(dir);
        at = colon + 1;
    }
    // The extra folders come last, so a program found through PATH wins.
    dirs.insert(dirs.end(), more.begin(), more.end());
    for (const std::string& dir : dirs) {
        std::string candidate = dir + "/" + name;
        if (IsExecutable(candidate))
            return candidate;
    }
    return "";
}

RunResult RunProgramWith(const std::vector<std::string>& args, const RunOptions& options) {
    RunResult r;
    if (args.empty() || args[0].empty())
        return r;
    std::vector<std::string> argv = args;
    // A name with a slash is used as a path, without a search.
    if (argv[0].find('/') == std::string::npos) {
        argv[0] = FindProgram(argv[0].c_str());
        if (argv[0].empty())
            return r;
    }
    const bool collect = options.output == Stream::Collected || options.errors == Stream::Collected;
    int pipeFd[2] = {-1, -1};
    // Close-on-exec keeps both ends out of children that other threads start; a stray copy of the
    // write end would hold back the end of the output. The dup2 copies in our child do not inherit
    // the flag.
    if (collect && pipe2(pipeFd, O_CLOEXEC) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.stdinPath.empty())
        posix_spawn_file_actions_addopen(&actions, 0, options.stdinPath.c_str(), O_RDONLY, 0);
    // When both streams are collected they share one pipe, so r.text holds them in the order they
    // were written.
    const std::pair<int, Stream> streams[2] = {{1, options.output}, {2, options.errors}};
    for (const auto& [fd, where] : streams) {
        if (where == Stream::Collected)
            posix_spawn_file_actions_adddup2(&actions, pipeFd[1], fd);
        else if (where == Stream::Discarded)
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
    }
    const std::vector<std::string> env =
        options.environment.empty() ? std::vector<std::string>() : Environment(options.environment);
    std::vector<char*> argp = Pointers(argv);
    // Points into env, so env must live until the spawn. With no entries given, the child gets
    // environ itself.
    std::vector<char*> envp = Pointers(env);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(),
                                    options.environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Must come before the reading: while the parent holds a write end, read never reports the
    // end.
    if (collect)
        close(pipeFd[1]);
    if (started == 0) {
        r.started = true;
        if (collect) {
            char buffer[4096];
            ssize_t n;
            // Read to the end before waiting. A child that fills the pipe blocks until someone
            // reads, so waiting first could hang both.
            while ((n = read(pipeFd[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0)
                    r.text.append(buffer, size_t(n));
        }
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        // A child ended by a signal has no exit status and gives -1.
        r.exitCode = waited == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (collect)
        close(pipeFd[0]);
    return r;
}

bool RunProgram(const std::vector<std::string>& args, const std::string& stdinPath) {
    RunOptions options;
    options.stdinPath = stdinPath;
    return RunProgramWith(args, options).Succeeded();
}

} // namespace dvp
