#pragma once
// Runs a peer program (another program that reads what we write) with an
// argument vector and collects its standard output.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace kt {

struct PeerResult {
    bool ran = false; // the program could be started
    int status = -1;  // its exit status
    std::string out;  // its standard output
};

inline PeerResult RunPeer(const std::vector<std::string>& args) {
    PeerResult r;
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return r;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    pid_t pid = 0;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (started == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFd[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                r.out.append(buffer, static_cast<size_t>(n));
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        r.ran = true;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(pipeFd[0]);
    return r;
}

// True when path names a program that can be run.
inline bool HavePeer(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

} // namespace kt
