/*
 * Passes one open file descriptor over a Unix socket, as SCM_RIGHTS control data beside a single
 * byte. send and receive both work through a Message, whose header points at its own buffers, so a
 * Message must not be copied. Both retry when a signal interrupts the call.
 */
#include "descriptorpassing.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace DescriptorPassing {

namespace {

// One byte goes with the descriptor: a message of none is not sent.
struct Message
{
    msghdr header {};
    iovec data {};
    char byte = 0;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};

    Message()
    {
        data.iov_base = &byte;
        data.iov_len = 1;
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
    }
};

} // namespace

bool send(int socket, int descriptor)
{
    Message message;
    cmsghdr *control = CMSG_FIRSTHDR(&message.header);
    control->cmsg_level = SOL_SOCKET;
    control->cmsg_type = SCM_RIGHTS;
    control->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(control), &descriptor, sizeof(int));
    ssize_t sent = 0;
    do {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE.
        sent = ::sendmsg(socket, &message.header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == 1;
}

int receive(int socket)
{
    Message message;
    ssize_t received = 0;
    do {
        // Close-on-exec is set as the descriptor arrives, leaving no moment in which another
        // thread's exec could pass it on.
        received = ::recvmsg(socket, &message.header, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    if (received != 1)
        return -1;
    const cmsghdr *control = CMSG_FIRSTHDR(&message.header);
    if (!control || control->cmsg_level != SOL_SOCKET || control->cmsg_type != SCM_RIGHTS
        || control->cmsg_len != CMSG_LEN(sizeof(int)))
        return -1;
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(control), sizeof(int));
    // The descriptor is a new one in this process, and the caller has to close it.
    return descriptor;
}

} // namespace DescriptorPassing
