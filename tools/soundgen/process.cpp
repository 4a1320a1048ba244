/*
 * Starts external programs from an argument vector and waits for them, and provides a temporary
 * folder that is deleted with everything in it when its owner is destroyed. RunProgram searches
 * PATH for argv[0] and turns a spawn failure, a signal or a nonzero exit into a
 * std::runtime_error.
 */
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace soundgen {

void RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        // The pointers borrow the caller's strings, so argv must stay alive and unchanged until
        // the spawn returns.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stdin and stdout go to /dev/null; stderr stays attached, so a failing renderer's
    // messages still show.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::string command;
    for (const std::string& a : argv) {
        command += (command.empty() ? "" : " ") + a;
    }
    if (err != 0) {
        throw std::runtime_error("cannot start " + argv[0] + " (is it installed?)");
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("failed: " + command);
    }
}

TScratchDir::TScratchDir() {
    // mkdtemp fills in the six X characters in place, so pattern then holds the created folder's
    // name.
    std::string pattern = (std::filesystem::temp_directory_path() / "soundgen-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    path = pattern;
}

TScratchDir::~TScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace soundgen
