/*
 * Draws a one-line progress bar on standard error, rewritten in place with a carriage return.
 * Advance always adds to the count, but draws only when the bar is enabled, once the quiet period
 * since construction has passed, and then at most once per redraw period. Finish, also run by the
 * destructor, ends the line; it leaves the bar disabled, so later Advance calls only count.
 */
#include "tools/setuppack/Progress.h"

#ifdef _WIN32
#include <io.h>
#define IsTerminal _isatty
#else
#include <unistd.h>
#define IsTerminal isatty
#endif

using Clock = std::chrono::steady_clock;

static const auto kQuietPeriod = std::chrono::milliseconds(400);
static const auto kRedrawPeriod = std::chrono::milliseconds(100);

Progress::Progress(const std::string& label, uint64_t total, bool enabled)
    : m_label(label), m_total(total), m_enabled(enabled), m_start(Clock::now()) {}

Progress::~Progress() {
    Finish();
}

bool Progress::StandardErrorIsTerminal() {
    // Descriptor 2 is standard error.
    return IsTerminal(2) != 0;
}

void Progress::Advance(uint64_t amount) {
    m_done += amount;
    if (!m_enabled)
        return;
    Clock::time_point now = Clock::now();
    if (now - m_start < kQuietPeriod || (m_shown && now - m_lastDraw < kRedrawPeriod))
        return;
    m_lastDraw = now;
    Draw();
}

void Progress::Draw() {
    const int width = 30;
    // A zero total counts as done, and a count past the total is held at a full bar. Example: 3 of
    // 4 MiB gives 22 of 30 marks and 75%.
    double fraction = m_total ? static_cast<double>(m_done) / static_cast<double>(m_total) : 1.0;
    if (fraction > 1.0)
        fraction = 1.0;
    int filled = static_cast<int>(fraction * width);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), ' ');
    std::fprintf(stderr, "\r%s [%s] %3d%%  %.1f/%.1f MiB", m_label.c_str(), bar.c_str(),
                 static_cast<int>(fraction * 100), m_done / 1048576.0, m_total / 1048576.0);
    std::fflush(stderr);
    m_shown = true;
}

void Progress::Finish() {
    if (!m_shown)
        return;
    // A finished run ends on a full bar; an interrupted one where it stopped.
    if (m_done >= m_total)
        Draw();
    std::fputc('\n', stderr);
    m_shown = false;
    m_enabled = false;
}
