#ifndef SETUPPACK_PROGRESS_H
#define SETUPPACK_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// A one-line progress bar on standard error. It appears only on a terminal and
// only once the work has taken more than a moment, and is redrawn a few times
// a second at most.
class Progress {
public:
    Progress(const std::string& label, uint64_t total, bool enabled);
    ~Progress();
    void Advance(uint64_t amount);
    void Finish();

    // Whether standard error is a terminal.
    static bool StandardErrorIsTerminal();

private:
    void Draw();

    std::string m_label;
    uint64_t m_total;
    uint64_t m_done = 0;
    bool m_enabled;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDraw;
};

#endif
