// Where log lines go besides standard error: a sink (the test hook), a file, a capture.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/log.h"

namespace host {

// Where log lines go besides standard error. Used by tests.
using LogSink = std::function<void(std::string_view line)>;

// Replaces the sink; returns the previous one. An empty sink leaves standard error and the file.
LogSink setLogSink(LogSink sink);
// Appends every line to a file as well; an empty path closes it. False when it cannot be opened.
bool setLogFile(const std::string& path);

// Collects every line logged while it lives (thread-safe); the test hook.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view needle) const;
    void clear();

private:
    struct State;
    State* m_state;
    LogSink m_previous;
};

}  // namespace host
