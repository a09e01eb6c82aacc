/*
 * Forks twice so that the program is not a child of the caller: the middle child opens a session,
 * forks the grandchild that execs the program, and exits at once. The caller waits just for that
 * short-lived middle child.
 */
#include "engine/platform/DetachedProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Log.h"

namespace engine {

bool spawnDetached(const std::filesystem::path& program,
                   const std::vector<std::string>& arguments) {
    // Everything the children need is prepared before fork: after it, in a process with other
    // threads, only async-signal-safe calls are allowed.
    const std::string path = program.string();
    std::vector<std::string> words;
    words.push_back(program.filename().string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must not change or go away before
    // execv.
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) {
        log("platform: could not start a process (fork failed)");
        return false;
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const int devnull = ::open("/dev/null", O_RDONLY);
            if (devnull >= 0) {
                ::dup2(devnull, STDIN_FILENO);
            }
            ::close_range(3, ~0u, 0);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // Zero means the second fork worked. A failed execv ends the grandchild with 127, which is not
    // seen here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
