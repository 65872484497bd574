"""A real SMTP server for the notification tests, on a free loopback port.

Modes: plain (no TLS, nothing offered but the basics), starttls (STARTTLS and, once upgraded, AUTH),
starttls-noauth (STARTTLS, never AUTH), smtps (TLS from the first byte, AUTH), silent (accepts connections
and never says a word), stall (greets and answers EHLO, then never answers MAIL FROM).

Everything the server sees goes to the transcript file as one JSON object a line: connections, every command
(AUTH with its mechanism only) with whether the connection was TLS at the time, and every message taken.
Recipients whose address starts with "refuse" are refused, and so is a sender whose address starts with
"nosender". The chosen port is written to the port file once
the server listens.
"""

import argparse
import asyncio
import json
import os
import ssl
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    # aiosmtpd warns about its own attribute on every AUTH; the noise helps nobody reading a test log.
    warnings.simplefilter("ignore", DeprecationWarning)

    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True,
                        choices=["plain", "starttls", "starttls-noauth", "smtps", "silent", "stall"])
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    args = parser.parse_args()

    transcript = open(args.transcript, "a", encoding="utf-8")

    def record(**entry):
        transcript.write(json.dumps(entry) + "\n")
        transcript.flush()

    tls_context = None
    if args.mode in ("starttls", "starttls-noauth", "smtps"):
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        record(event="auth-result", mechanism=mechanism, success=ok)
        # Not "handled": aiosmtpd then answers a failure with 535 itself instead of leaving the client waiting.
        return AuthResult(success=ok, handled=False)

    class Handler:
        async def handle_EHLO(self, server, session, envelope, hostname, responses):
            session.host_name = hostname
            if args.mode == "starttls-noauth":
                responses = [r for r in responses if not r[4:].startswith("AUTH")]
            return responses

        async def handle_MAIL(self, server, session, envelope, address, mail_options):
            if args.mode == "stall":
                # Mid-conversation, the server stops answering and keeps the connection open.
                await asyncio.sleep(3600)
            if address.startswith("nosender"):
                return "553 5.7.1 Sender address rejected"
            envelope.mail_from = address
            envelope.mail_options.extend(mail_options)
            return "250 OK"

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.startswith("refuse"):
                return "550 5.1.1 No such user"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            record(event="message", sender=envelope.mail_from, recipients=envelope.rcpt_tos,
                   content=envelope.original_content.decode("utf-8", "replace"),
                   authenticated=bool(session.authenticated), tls=server.is_tls())
            return "250 OK"

    class RecordingSMTP(SMTP):
        def __init__(self, *a, **kw):
            super().__init__(*a, **kw)
            for name, method in list(self._smtp_methods.items()):
                self._smtp_methods[name] = self._recorded(name, method)

        def is_tls(self):
            return self._tls_protocol is not None or self.transport.get_extra_info("sslcontext") is not None

        def _recorded(self, name, method):
            async def wrapper(arg):
                shown = arg.split(" ")[0] if (name == "AUTH" and arg) else arg
                record(event="command", command=name, arg=shown, tls=self.is_tls())
                return await method(arg)
            return wrapper

        def connection_made(self, transport):
            if self.transport is None:
                record(event="connect")
            super().connection_made(transport)

    class Silent(asyncio.Protocol):
        def connection_made(self, transport):
            record(event="connect")
            self.transport = transport

    async def serve():
        loop = asyncio.get_running_loop()
        if args.mode == "silent":
            factory = Silent
        else:
            def factory():
                return RecordingSMTP(
                    Handler(), hostname="smtp.tallivox.test", loop=loop,
                    tls_context=tls_context if args.mode != "smtps" else None,
                    authenticator=authenticator,
                    auth_require_tls=args.mode != "smtps")
        server = await loop.create_server(factory, host="127.0.0.1", port=0,
                                          ssl=tls_context if args.mode == "smtps" else None)
        port = server.sockets[0].getsockname()[1]
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(port))
        os.replace(args.port_file + ".tmp", args.port_file)
        await server.serve_forever()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
