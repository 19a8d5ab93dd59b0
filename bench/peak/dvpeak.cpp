// dvpeak PROGRAM [ARGUMENT]...: runs the program with its output and errors
// discarded, waits for it and prints one line
//   exit=E seconds=S peak_kib=K
// (E its exit code, -1 after a signal; S its wall time; K its peak resident
// size as the kernel counts it). A process of its own, so the peak is the
// program's alone: a child forked from a large benchmark would carry the
// benchmark's pages into the count. Exit 0 when the program ran, 2 on wrong
// use or when it could not start.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dvpeak PROGRAM [ARGUMENT]...\n");
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t waited;
    while ((waited = wait4(pid, &status, 0, &usage)) < 0)
        ;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 127)
        return 2;
    std::printf("exit=%d seconds=%.6f peak_kib=%ld\n", code, seconds, long(usage.ru_maxrss));
    return 0;
}
