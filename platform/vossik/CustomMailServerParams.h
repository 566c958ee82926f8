#pragma once
// CustomMailServerParams: the SMTP server an alarm e-mail goes through. Port 465 is implicit TLS
// (smtps); any other port starts in clear and switches to TLS (STARTTLS) whenever the server offers
// it; with a login TLS is required, so neither login nor password ever travels in clear. The
// server's certificate and host name are checked against the system's CA store, or against
// `caFile` when one is given, unless `verifyCertificate` is off.
#include "platform/framework/CString.h"

namespace tessaro {

struct CustomMailServerParams
{
    bool use = false;  // the custom server: whether it is used instead of the default one
    CString smtp;      // host name or address
    int port = 0;      // 0: not set
    CString fromEmail; // sender address
    CString login;     // empty: no login
    CString password;  // held in memory only; stored in the user's keyring
    CString caFile;    // PEM file of trusted certificates; empty: the system's store
    bool verifyCertificate = true;

    friend bool operator==(const CustomMailServerParams&, const CustomMailServerParams&) = default;
};

} // namespace tessaro
