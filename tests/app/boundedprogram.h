#pragma once

#include <QProcess>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

// A program whose address space or threads are bounded from its start, as
// `ulimit -v` and `ulimit -u` bound it: it meets the shortage wherever it
// comes, not only where a test lowers the bound.
class BoundedProgram : public QProcess
{
public:
    // The user nobody, unless a test runs the program as a user of its own.
    static const uid_t nobody = 65534;

    // No bound for 0.
    BoundedProgram(rlim_t bytes, rlim_t threads, uid_t user = nobody)
        : m_bytes(bytes), m_threads(threads), m_user(user)
    {
    }

protected:
    // Between fork and exec. The bound of threads binds no superuser, so
    // the program then runs as the user given.
    void setupChildProcess() override
    {
        if (m_bytes != 0) {
            const rlimit limit {m_bytes, m_bytes};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (m_threads != 0) {
            const rlimit limit {m_threads, m_threads};
            setrlimit(RLIMIT_NPROC, &limit);
            if (geteuid() == 0
                && (setgroups(0, nullptr) != 0 || setgid(m_user) != 0 || setuid(m_user) != 0))
                _exit(127);
        }
    }

private:
    const rlim_t m_bytes;
    const rlim_t m_threads;
    const uid_t m_user;
};
