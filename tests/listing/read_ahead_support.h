#pragma once

// What the read-ahead tests share: a host that also skips, the outcome of a walk and the walk
// that gives it, the two ways of reading (one directory after another, or ahead from the
// start), the count of open descriptors, and the log of which thread opened which directory.

#include "listing/read_ahead_options.h"
#include "listing/walk.h"
#include "listing/walk_support.h"
#include "platform/io_error.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tresvane::listing::testing {

// The recording host that also skips directories it cannot enter when told to.
class ScriptedHost : public RecordingHost
{
public:
    bool skip = false;
    std::vector<std::string> skipped; // the directories skipped, with the error's code

    bool SkipDirectory(platform::NarrowView path, const listing::WalkError &error) override
    {
        if (skip)
            skipped.push_back(std::string(path.Bytes()) + " "
                              + std::to_string(static_cast<int>(error.Code())));
        return skip;
    }
};

// What a walk gave: its lines and how it ended.
struct Outcome
{
    std::vector<std::string> lines;
    std::string error; // empty when the walk ended normally
    std::vector<std::string> skipped;

    bool operator==(const Outcome &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    for (const auto &line : o.lines)
        out << line << "\n";
    for (const auto &path : o.skipped)
        out << "skipped " << path << "\n";
    return out << "error: " << (o.error.empty() ? "none" : o.error) << "\n";
}

inline Outcome Walk(const std::string &root, const ReadAheadOptions &options,
                    const std::function<void(ScriptedHost &)> &script = {},
                    std::function<void(ScriptedHost &)> onPump = {})
{
    ScriptedHost host;
    if (script)
        script(host);
    if (onPump)
        host.onPump = [&host, onPump = std::move(onPump)] { onPump(host); };
    Outcome outcome;
    try {
        WalkDirectory(host, root, options);
    } catch (const platform::IoError &e) {
        outcome.error = std::to_string(static_cast<int>(e.Code())) + " " + e.what();
    } catch (const std::exception &e) {
        outcome.error = e.what();
    }
    outcome.lines = std::move(host.lines);
    outcome.skipped = std::move(host.skipped);
    return outcome;
}

inline ReadAheadOptions OneByOne()
{
    ReadAheadOptions options;
    options.threads = 1;
    return options;
}

// Reads ahead from the start, however fast the reads are.
inline ReadAheadOptions Ahead()
{
    ReadAheadOptions options;
    options.slowRead = {};
    return options;
}

inline std::size_t CountEntries(const char *dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

inline std::size_t OpenDescriptors()
{
    return CountEntries("/proc/self/fd");
}

// Which thread opened which directory during a walk, from the beforeRead hook.
class ReadLog
{
public:
    // The hook for ReadAheadOptions::beforeRead: records the directory, then runs `then`.
    std::function<void(const std::string &)> Hook(std::function<void(const std::string &)> then
                                                  = {})
    {
        return [this, then = std::move(then)](const std::string &name) {
            {
                const std::lock_guard lock(m_mutex);
                (std::this_thread::get_id() == m_walk ? m_byWalk : m_byReaders).push_back(name);
            }
            m_changed.notify_all();
            if (then)
                then(name);
        };
    }

    // Waits until the readers have started on `n` directories, or for a long while.
    void WaitForReaders(std::size_t n)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_byReaders.size() >= n; });
    }

    std::vector<std::string> ByReaders() const
    {
        const std::lock_guard lock(m_mutex);
        return m_byReaders;
    }

    std::vector<std::string> ByWalk() const
    {
        const std::lock_guard lock(m_mutex);
        return m_byWalk;
    }

    // The directories opened more than once, with the number of times.
    std::map<std::string, int> OpenedAgain() const
    {
        const std::lock_guard lock(m_mutex);
        std::map<std::string, int> opened;
        for (const auto *names : {&m_byWalk, &m_byReaders})
            for (const std::string &name : *names)
                ++opened[name];
        std::erase_if(opened, [](const auto &entry) { return entry.second == 1; });
        return opened;
    }

private:
    const std::thread::id m_walk = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_byWalk, m_byReaders;
};

} // namespace tresvane::listing::testing
