#!/usr/bin/python3
"""The user's web browser for the process tests (set as BROWSER): opens the address it is given,
and on the tracking service's credential page signs in with the account named by
ORVANE_BROWSER_USER and ORVANE_BROWSER_PASSWORD, as a user would, following the redirect that
follows (to the player's local listener). Each address it opens is appended to the file named
by BROWSER_LOG, when set."""
import os
import sys
import urllib.parse
import urllib.request
from html.parser import HTMLParser


class Form(HTMLParser):
    def __init__(self):
        super().__init__()
        self.action = None
        self.fields = {}

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "form":
            self.action = attrs.get("action")
        if tag == "input" and attrs.get("name"):
            self.fields[attrs["name"]] = attrs.get("value", "")


def main():
    address = sys.argv[1]
    if os.environ.get("BROWSER_LOG"):
        with open(os.environ["BROWSER_LOG"], "a") as log:
            log.write(address + "\n")
    page = urllib.request.urlopen(address, timeout=20).read().decode("utf-8", "replace")
    form = Form()
    form.feed(page)
    if not form.action:
        return 0
    form.fields["username"] = os.environ.get("ORVANE_BROWSER_USER", "")
    form.fields["password"] = os.environ.get("ORVANE_BROWSER_PASSWORD", "")
    target = urllib.parse.urljoin(address, form.action)
    data = urllib.parse.urlencode(form.fields).encode()
    # The service's answer redirects to the listener, which the browser then visits.
    urllib.request.urlopen(urllib.request.Request(target, data=data), timeout=20).read()
    return 0


if __name__ == "__main__":
    sys.exit(main())
