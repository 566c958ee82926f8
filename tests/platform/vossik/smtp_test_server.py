#!/usr/bin/env python3
"""A loopback SMTP server for the e-mail sender's tests (aiosmtpd).

Usage: smtp_test_server.py <mode> [<certificate> <key>]
  mode "starttls": offers STARTTLS with the certificate and requires it before MAIL and AUTH;
  mode "plain": offers no TLS at all (and would take AUTH in clear, to show whether it is tried).
The login "alarm" with the password in the environment variable SMTP_TEST_PASSWORD is accepted.

Prints one JSON object per line on stdout: first {"event": "port", "port": N}, then
{"event": "auth", ...} for every AUTH attempt and {"event": "message", ...} for every e-mail with
its sender, recipients, decoded subject, text body and attachments (base64). Ends when stdin
closes, or after 90 seconds at the latest.
"""
import base64
import email
import email.policy
import json
import logging
import os
import signal
import socket
import ssl
import sys
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def out(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Handler:
    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        texts = []
        attachments = []
        for part in message.walk():
            if part.is_multipart():
                continue
            payload = part.get_payload(decode=True) or b""
            if part.get_content_type() == "text/plain" and part.get_filename() is None:
                texts.append(base64.b64encode(payload).decode())
            else:
                attachments.append({"type": part.get_content_type(), "name": part.get_filename(),
                                    "data": base64.b64encode(payload).decode()})
        out({"event": "message", "tls": session.ssl is not None, "from": envelope.mail_from,
             "to": envelope.rcpt_tos, "subject": str(message["subject"]), "headerTo": str(message["to"]),
             "texts": texts, "attachments": attachments})
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    password = os.environ.get("SMTP_TEST_PASSWORD", "").encode()
    accepted = isinstance(auth_data, LoginPassword) and auth_data.login == b"alarm" and \
        auth_data.password == password
    out({"event": "auth", "tls": session.ssl is not None, "accepted": accepted})
    # Not handled here: the server answers a refusal itself ("535 5.7.8 ...").
    return AuthResult(success=accepted, handled=False)


def main():
    mode = sys.argv[1]
    # Refused handshakes are what some tests want: keep the server's own reports out of the output.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore")
    signal.alarm(90)
    options = {"authenticator": authenticator}
    if mode == "starttls":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        options.update(tls_context=context, require_starttls=True, auth_require_tls=True)
    else:
        options.update(auth_require_tls=False)
    port = free_port()
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, **options)
    controller.start()
    out({"event": "port", "port": port})
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
