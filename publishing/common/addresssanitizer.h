#pragma once

// VELTRANE_ADDRESS_SANITIZER is defined in builds with the address
// sanitizer, whose shadow memory takes terabytes of address space: there an
// address-space limit cannot bound a process.
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_ADDRESS_SANITIZER 1
#endif
#endif
