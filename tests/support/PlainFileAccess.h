#pragma once

// While it lives, the calling thread meets file permissions as an ordinary user does, also
// when the tests run as root: the capabilities that let root read and search past them are
// taken out of the thread's effective set, and put back afterwards. A file with mode 000
// then cannot be opened, a folder with mode 000 cannot be listed.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vcm::test {

class PlainFileAccess
{
public:
    // With `notOwner`, also the owner's privilege goes: in a folder with the sticky bit, files
    // of another user can then be neither removed nor replaced.
    explicit PlainFileAccess(bool notOwner = false)
    {
        m_head.version = _LINUX_CAPABILITY_VERSION_3;
        m_head.pid = 0;
        if (::syscall(SYS_capget, &m_head, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (notOwner)
            lowered[0].effective &= ~(1u << CAP_FOWNER);
        m_ok = ::syscall(SYS_capset, &m_head, lowered) == 0;
    }
    ~PlainFileAccess()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_head, m_saved);
    }
    PlainFileAccess(const PlainFileAccess &) = delete;
    PlainFileAccess &operator=(const PlainFileAccess &) = delete;

    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_head {};
    __user_cap_data_struct m_saved[2] {};
    bool m_ok = false;
};

} // namespace vcm::test
