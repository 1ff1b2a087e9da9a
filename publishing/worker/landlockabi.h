#pragma once

#include <cstdint>

// The kernel's Landlock interface as of its ABI 6, written out here: the
// system's headers may stop at ABI 2 and lack the later rights, the network
// rules and the scopes. Names and values are the kernel's.
namespace LandlockAbi {

// Asked of landlock_create_ruleset with no attributes: the ABI it offers.
const std::uint32_t createRulesetVersion = 1U << 0;

// A rule's kind: a folder or file and what lies below it.
const int rulePathBeneath = 1;

// Rights on files, each from the ABI named.
const std::uint64_t fsExecute = 1ULL << 0;
const std::uint64_t fsWriteFile = 1ULL << 1;
const std::uint64_t fsReadFile = 1ULL << 2;
const std::uint64_t fsReadDir = 1ULL << 3;
const std::uint64_t fsRemoveDir = 1ULL << 4;
const std::uint64_t fsRemoveFile = 1ULL << 5;
const std::uint64_t fsMakeChar = 1ULL << 6;
const std::uint64_t fsMakeDir = 1ULL << 7;
const std::uint64_t fsMakeReg = 1ULL << 8;
const std::uint64_t fsMakeSock = 1ULL << 9;
const std::uint64_t fsMakeFifo = 1ULL << 10;
const std::uint64_t fsMakeBlock = 1ULL << 11;
const std::uint64_t fsMakeSym = 1ULL << 12;
// ABI 2
const std::uint64_t fsRefer = 1ULL << 13;
// ABI 3
const std::uint64_t fsTruncate = 1ULL << 14;
// ABI 5
const std::uint64_t fsIoctlDev = 1ULL << 15;
// The rights a rule on a file, not a folder, may grant.
const std::uint64_t fsFileRights = fsExecute | fsWriteFile | fsReadFile | fsTruncate | fsIoctlDev;

// ABI 4: TCP ports.
const std::uint64_t netBindTcp = 1ULL << 0;
const std::uint64_t netConnectTcp = 1ULL << 1;

// ABI 6: what lies outside the domain.
const std::uint64_t scopeAbstractUnixSocket = 1ULL << 0;
const std::uint64_t scopeSignal = 1ULL << 1;

// A kernel of an older ABI takes the struct whole as long as the fields it
// does not know are 0.
struct RulesetAttr
{
    std::uint64_t handledAccessFs = 0;
    std::uint64_t handledAccessNet = 0;
    std::uint64_t scoped = 0;
};

struct __attribute__((packed)) PathBeneathAttr
{
    std::uint64_t allowedAccess = 0;
    std::int32_t parentFd = -1;
};

} // namespace LandlockAbi
