#include "stackgrowthguard.h"

#include "addresssanitizer.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

// The handler's own stack, mapped with the program: the faulting one has no
// room left.
alignas(16) char handlerStack[64 * 1024];
char answerBytes[64];
size_t answerSize = 0;
int outOfMemoryExit = 0;
// The addresses the main stack may grow over, from its lowest to its top.
uintptr_t reachStart = 0;
uintptr_t reachEnd = 0;

void onFault(int, siginfo_t *info, void *)
{
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    if (info->si_code == SEGV_MAPERR && address >= reachStart && address < reachEnd) {
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, answerBytes, answerSize);
        ::_exit(outOfMemoryExit);
    }
    // The default action is back (SA_RESETHAND): a fault recurs as the
    // instruction runs again, a signal sent is sent again.
    if (info->si_code <= 0)
        ::raise(SIGSEGV);
}

} // namespace

void StackGrowthGuard::install(int exitCode, const QByteArray &answer)
{
#ifdef VELTRANE_ADDRESS_SANITIZER
    // The sanitizer bounds no address space, and reports faults itself.
    return;
#endif
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void *lowest = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known)
        return;
    reachStart = reinterpret_cast<uintptr_t>(lowest);
    reachEnd = reachStart + size;
    answerSize = std::min(size_t(answer.size()), sizeof(answerBytes));
    std::memcpy(answerBytes, answer.constData(), answerSize);
    outOfMemoryExit = exitCode;

    stack_t stack {};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof(handlerStack);
    if (sigaltstack(&stack, nullptr) != 0)
        return;
    struct sigaction action = {};
    action.sa_sigaction = &onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
}
