/*
 * Gathers what a worker may touch and turns it into one Landlock ruleset for the calling thread.
 * allowReading and allowWriting only record; raise opens the paths, adds one rule per entry and
 * applies the whole, so entries recorded after it have no effect. The rights of each rule are
 * masked with those the ruleset handles, because the kernel rejects a rule that names others.
 */
#include "workerfence.h"

#include "error.h"
#include "landlockabi.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The newest ABI whose rights this fence names; a later kernel is fenced as
// that one.
const int newestKnownAbi = 6;

using namespace LandlockAbi;

// The kernel refuses a ruleset naming rights newer than its ABI, so each right joins at the ABI
// that brought it: ABI 2 gets the base set and fsRefer, but not fsTruncate. A handled right that
// no rule grants is denied everywhere, as fsRefer is here.
std::uint64_t handledFileRights(int abi)
{
    std::uint64_t rights = fsExecute | fsWriteFile | fsReadFile | fsReadDir | fsRemoveDir
        | fsRemoveFile | fsMakeChar | fsMakeDir | fsMakeReg | fsMakeSock | fsMakeFifo | fsMakeBlock
        | fsMakeSym;
    if (abi >= 2)
        rights |= fsRefer;
    if (abi >= 3)
        rights |= fsTruncate;
    if (abi >= 5)
        rights |= fsIoctlDev;
    return rights;
}

const std::uint64_t readRights = fsReadFile | fsReadDir | fsExecute;
// Ordinary files and folders; no link, socket, FIFO or device.
const std::uint64_t writeRights = fsReadFile | fsReadDir | fsWriteFile | fsTruncate | fsMakeReg
    | fsMakeDir | fsRemoveFile | fsRemoveDir;

// Must not be copied, or the same descriptor would be closed twice. A negative value, from a
// failed open, is left alone.
struct OwnedDescriptor
{
    int descriptor;
    ~OwnedDescriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

// Reads errno, so call it straight after the failed system call.
[[noreturn]] void refused()
{
    throw Error(WorkerFence::tr("Can't publish: the render worker cannot fence itself in: %1")
                    .arg(qt_error_string(errno)),
                QString(), -1);
}

void addRule(int ruleset, int beneath, std::uint64_t rights)
{
    // The kernel refuses a rule without rights, so masking that leaves none adds no rule.
    if (rights == 0)
        return;
    PathBeneathAttr rule;
    rule.allowedAccess = rights;
    rule.parentFd = beneath;
    if (::syscall(SYS_landlock_add_rule, ruleset, rulePathBeneath, &rule, 0) != 0)
        refused();
}

} // namespace

int WorkerFence::kernelAbi()
{
    // With this flag the call returns the ABI number and creates no descriptor; an error is
    // negative and becomes 0.
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, createRulesetVersion);
    return abi > 0 ? int(abi) : 0;
}

QString WorkerFence::guardText()
{
    const int abi = kernelAbi();
    if (abi == 0)
        return tr("templates are kept to their exporter's folder by the worker's own checks: "
                  "this system offers no Landlock");
    return tr("templates and exporters' plug-ins are fenced in by the kernel (Landlock ABI %1)")
        .arg(abi);
}

void WorkerFence::allowReading(const QString &path)
{
    m_readable.append(path);
}

void WorkerFence::allowWriting(int folder)
{
    m_writable.append(folder);
}

void WorkerFence::raise() const
{
    const int abi = std::min(kernelAbi(), newestKnownAbi);
    if (abi == 0)
        return;
    RulesetAttr attributes;
    attributes.handledAccessFs = handledFileRights(abi);
    if (abi >= 4)
        attributes.handledAccessNet = netBindTcp | netConnectTcp;
    if (abi >= 6)
        attributes.scoped = scopeAbstractUnixSocket | scopeSignal;
    const OwnedDescriptor ruleset {
        int(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof(attributes), 0))};
    if (ruleset.descriptor < 0)
        refused();
    for (const QString &path : m_readable) {
        const OwnedDescriptor beneath {
            ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC)};
        struct stat status = {};
        // Skipping a path that cannot be opened only narrows the fence.
        if (beneath.descriptor < 0 || ::fstat(beneath.descriptor, &status) != 0)
            continue;
        // A rule on a plain file may not carry folder rights such as fsReadDir, or the kernel
        // refuses it.
        const std::uint64_t rights = readRights & attributes.handledAccessFs;
        addRule(ruleset.descriptor, beneath.descriptor,
                S_ISDIR(status.st_mode) ? rights : rights & fsFileRights);
    }
    // These descriptors stay the caller's: they must be open now and are not closed here.
    for (int folder : m_writable)
        addRule(ruleset.descriptor, folder, writeRights & attributes.handledAccessFs);
    // The kernel takes a fence only from a thread that can gain no rights
    // by running a program.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || ::syscall(SYS_landlock_restrict_self, ruleset.descriptor, 0) != 0)
        refused();
}
