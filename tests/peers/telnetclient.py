#!/usr/bin/env python3
"""Drives the system's telnet client against the console's debug shell.

Logs in, checks that the password is not echoed, runs one command, checks that its output
holds the expected text, and leaves with "bye". Exit status 0 when all of it worked; the
whole session is written to the transcript file.
"""
import argparse
import sys

import pexpect


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--command", required=True)
    p.add_argument("--expect", required=True)
    p.add_argument("--prompt", default="->")
    p.add_argument("--transcript", required=True)
    a = p.parse_args()

    with open(a.transcript, "w", encoding="utf-8") as log:
        child = pexpect.spawn("telnet", [a.host, str(a.port)], encoding="utf-8", timeout=10)
        child.logfile_read = log
        try:
            child.expect_exact("Username:")
            # Return as a terminal sends it: the client turns it into its line end.
            child.send(a.user + "\r")
            child.expect_exact("Password:")
            child.send(a.password + "\r")
            child.expect_exact(a.prompt)
            if a.password in child.before:
                print("the password was echoed", file=sys.stderr)
                return 1
            child.send(a.command + "\r")
            child.expect_exact(a.expect)
            child.expect_exact(a.prompt)
            child.send("bye\r")
            child.expect_exact("bye......")
            child.expect(pexpect.EOF)
        except (pexpect.TIMEOUT, pexpect.EOF) as e:
            print("telnet session failed: %s" % type(e).__name__, file=sys.stderr)
            return 1
        finally:
            child.close(force=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
