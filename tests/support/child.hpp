// Child processes for the tests: a named pipe fed by a child, the built program run as a child
// with a time limit, and a watchdog that ends a test process that hangs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vardolin::testing {

// Ends the test process (SIGALRM) when it is still running after `seconds`: a read that waits
// for ever fails the test instead of hanging it.
class Watchdog {
  public:
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

// A named pipe in the working directory, fed by a child process: the child opens it for writing
// (which waits for a reader), writes `text` and ends, so that its reader meets the end of the
// pipe after the text. The child makes only system calls that are safe after fork.
class FedPipe {
  public:
    FedPipe(const std::string& name, const std::string& text) : text_(text) {
        if (mkfifo(name.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + name);
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            const int fd = ::open(name.c_str(), O_WRONLY);
            if (fd < 0) _exit(3);
            for (std::size_t done = 0; done < text_.size();) {
                const ssize_t n = ::write(fd, text_.data() + done, text_.size() - done);
                if (n <= 0) _exit(4);
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
            _exit(0);
        }
    }
    // Whether the child wrote the whole text and ended; a child that has not ended within 30
    // seconds (still waiting for a reader) is ended.
    bool finished() {
        if (pid_ <= 0) return done_ok_;
        int w = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(pid_, &w, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &w, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pid_ = -1;
        done_ok_ = WIFEXITED(w) && WEXITSTATUS(w) == 0;
        return done_ok_;
    }
    ~FedPipe() { finished(); }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

  private:
    std::string text_;
    pid_t pid_ = -1;
    bool done_ok_ = false;
};

// The built program as a child process in the working directory: standard input from the file
// `input`, standard output and standard error into the files `out` and `err`.
class ProgramChild {
  public:
    ProgramChild(const std::string& program, const std::string& input, const std::string& out,
                 const std::string& err) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child starts with the default actions of the signals and none of them blocked.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
        const int rc = posix_spawn(&pid_, program.c_str(), &fa, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) throw std::runtime_error("cannot start " + program);
    }
    ~ProgramChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int w = 0;
            waitpid(pid_, &w, 0);
        }
    }
    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;

    pid_t pid() const { return pid_; }
    bool running() {
        if (pid_ <= 0) return false;
        int w = 0;
        if (waitpid(pid_, &w, WNOHANG) == 0) return true;
        pid_ = -1;
        status_ = w;
        return false;
    }
    // Waits for the child at most `seconds`; a child still running then is killed. The wait
    // status (waitpid), or -1 when the child had to be killed.
    int wait(int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (running()) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                int w = 0;
                waitpid(pid_, &w, 0);
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
};

}  // namespace vardolin::testing
