#pragma once

// Runs a function in a child process, optionally as the user "nobody" or with a pseudo-terminal
// as its standard output, and collects its exit status and output.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace tresvane::testing {

struct ChildOptions
{
    // Drop to the user "nobody" before the function runs, when the tests run as root (whose
    // access permission bits do not stop).
    bool asNobody = false;
    // The supplementary groups "nobody" belongs to there (none by default).
    std::vector<gid_t> nobodyGroups {};
    // Standard output is a pseudo-terminal in raw mode instead of a pipe.
    bool terminal = false;
};

struct ChildResult
{
    int status = -1; // the exit status, or 128 + the signal that ended the child
    int signal = 0; // the signal that ended the child, 0 when it exited
    std::string out; // standard output
    std::string err; // standard error
};

// Exit statuses the child uses for its own failures.
inline constexpr int kChildSetupFailed = 120;
inline constexpr int kChildThrew = 121;

// A function running in a forked child. Its return value is the child's exit status. Standard
// output is read by the parent as it comes (so the child may block on it), standard error
// collects in a file. Destroying a child that was not waited for kills it.
class Child
{
public:
    explicit Child(const std::function<int()> &body, ChildOptions options = {})
    {
        m_err = std::tmpfile();
        if (!m_err)
            throw std::runtime_error("no file for standard error");
        int outFds[2] = {-1, -1};
        std::string terminalName;
        if (options.terminal) {
            outFds[0] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (outFds[0] < 0 || ::grantpt(outFds[0]) != 0 || ::unlockpt(outFds[0]) != 0)
                throw std::runtime_error("no pseudo-terminal");
            terminalName = ::ptsname(outFds[0]);
        } else if (::pipe2(outFds, O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipe");
        }
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid < 0)
            throw std::runtime_error("cannot fork");
        if (m_pid == 0) {
            int out = outFds[1];
            if (options.terminal) {
                out = ::open(terminalName.c_str(), O_WRONLY | O_NOCTTY);
                termios mode {};
                if (out < 0 || ::tcgetattr(out, &mode) != 0)
                    ::_exit(kChildSetupFailed);
                ::cfmakeraw(&mode);
                ::tcsetattr(out, TCSANOW, &mode);
            }
            if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(::fileno(m_err), STDERR_FILENO) < 0)
                ::_exit(kChildSetupFailed);
            if (options.asNobody && ::geteuid() == 0
                && (::setgroups(options.nobodyGroups.size(), options.nobodyGroups.data()) != 0
                    || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                ::_exit(kChildSetupFailed);
            }
            int status = kChildThrew;
            try {
                status = body();
            } catch (...) { }
            std::fflush(nullptr);
            ::_exit(status);
        }
        m_out = outFds[0];
        if (outFds[1] >= 0)
            ::close(outFds[1]);
    }

    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
        if (m_err)
            std::fclose(m_err);
    }

    pid_t Pid() const { return m_pid; }

    // Reads standard output until it holds `n` bytes or ends; returns what it read.
    std::string Read(std::size_t n)
    {
        std::string got;
        char buffer[65536];
        while (got.size() < n) {
            const ssize_t r = ::read(m_out, buffer, std::min(sizeof buffer, n - got.size()));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0) // the end, or EIO once a terminal's other side is closed
                break;
            got.append(buffer, static_cast<std::size_t>(r));
        }
        return got;
    }

    // Reads the rest of standard output and waits for the child to end.
    ChildResult Wait()
    {
        ChildResult result;
        result.out = Read(std::string::npos);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + result.signal;
        std::fflush(m_err);
        ::lseek(::fileno(m_err), 0, SEEK_SET);
        char buffer[4096];
        for (ssize_t r; (r = ::read(::fileno(m_err), buffer, sizeof buffer)) > 0;)
            result.err.append(buffer, static_cast<std::size_t>(r));
        return result;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::FILE *m_err = nullptr;
};

// Runs `body` in a child process and returns its exit status and output.
inline ChildResult RunInChild(const std::function<int()> &body, ChildOptions options = {})
{
    return Child(body, options).Wait();
}

} // namespace tresvane::testing
