#pragma once

// A second instance of the program on the same project, as a forked process that saves in a
// loop while the test reads in its own: how many saves it made and how many failed.

#include <QElapsedTimer>

#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vcm::test {

class ForkedSaver
{
public:
    struct Counts
    {
        int saves = 0;
        int failed = -1;
    };

    // Calls save(1), save(2), ... in a child process, `most` times or for `maxMs`.
    explicit ForkedSaver(const std::function<bool(int)> &save, int most = 400, int maxMs = 20000)
    {
        if (::pipe(m_report) != 0)
            return;
        m_child = ::fork();
        if (m_child != 0)
            return;
        Counts counts{0, 0};
        QElapsedTimer t;
        t.start();
        for (int n = 1; n <= most && t.elapsed() < maxMs; ++n) {
            ++counts.saves;
            if (!save(n))
                ++counts.failed;
        }
        (void)!::write(m_report[1], &counts, sizeof counts);
        ::_exit(0);
    }
    ~ForkedSaver()
    {
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
        ::close(m_report[0]);
        ::close(m_report[1]);
    }
    ForkedSaver(const ForkedSaver &) = delete;
    ForkedSaver &operator=(const ForkedSaver &) = delete;

    bool started() const { return m_child > 0; }
    // True while the child still saves.
    bool saving() const { return m_child > 0 && ::waitpid(m_child, nullptr, WNOHANG) == 0; }
    // What the child reported once it ended (failed -1 when it reported nothing).
    Counts counts()
    {
        Counts c;
        if (::read(m_report[0], &c, sizeof c) != ssize_t(sizeof c))
            c = Counts{};
        m_child = -1; // reaped by saving()
        return c;
    }

private:
    int m_report[2] = {-1, -1};
    pid_t m_child = -1;
};

} // namespace vcm::test
