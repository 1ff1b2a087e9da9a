#pragma once

// An open file handed from one process to another over a local socket
// (SCM_RIGHTS): the receiver writes into the file the sender opened, without
// naming or opening it. The program hands its render worker the temporary
// file of a save this way, also to a worker started before the file was.
namespace DescriptorPassing {

// False when the socket refused it.
bool send(int socket, int descriptor);
// The descriptor, or -1 when none came (the other end closed first).
int receive(int socket);

} // namespace DescriptorPassing
