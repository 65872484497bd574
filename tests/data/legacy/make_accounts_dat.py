#!/usr/bin/python3
"""Writes accounts.dat fixtures with an encoder of its own, so that the import is not checked against itself."""

import pathlib


def encode(text: str) -> str:
    codes = list(text.encode("cp1252"))
    if len(codes) % 2:
        codes.append(ord(" "))
    return "".join(f"{a + b:4d}{a - b:4d}" for a, b in zip(codes[0::2], codes[1::2]))


SETTINGS = ["45", "True", "false", "-1", "mail.example.test", " 587 ", "mailer", "pw smtp", "Sales!", "Me <me@example.test>"]
RECORDS = [
    ["login1", "First", "pass1", "50", "12/1/2024", "10.5", "250.25", "a@example.test,b@example.test"],
    ["login2", "Zweite Ä€", "pass 2", "100", "", "0", "1000", ""],
]

here = pathlib.Path(__file__).parent
content = "\r\n".join(SETTINGS + [line for record in RECORDS for line in record]) + "\r\n"
(here / "two-records.dat").write_text(encode(content) + "\r\n", encoding="ascii", newline="")
