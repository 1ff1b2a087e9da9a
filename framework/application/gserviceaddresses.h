#pragma once

#include <QString>

class QUrl;

// The addresses of the maker's web service and the support mail address.
// They are build configuration (the CMake cache variables of the same
// names); the environment variables VELTRANE_WEB_BASE_URL,
// VELTRANE_API_BASE_URL and VELTRANE_HOME_PAGE_URL replace the three web
// addresses for tests and staging servers. An override that is not an
// absolute https address, or an http address on the loopback host, is
// ignored with a warning, so a stray variable cannot send the program's
// traffic in the clear to another machine.
class GServiceAddresses
{
public:
    // The two bases carry no trailing "/".
    static QString webBaseUrl();
    static QString apiBaseUrl();
    static QString homePageUrl();
    static QString supportMailAddress();

    // https with a host, or http on 127.0.0.0/8, ::1 or localhost; never
    // with user information, a query or a fragment.
    static bool isAcceptableOverride(const QUrl &url);
};
