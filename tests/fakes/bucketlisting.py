"""The folder tree a bucket fake serves: every file below ROOT is an object whose key is its
path relative to ROOT ("/" separated), and one page of a delimited listing of those keys."""
import datetime
import os


def objects(root):
    """[(key, size, mtime)] sorted by key."""
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            full = os.path.join(folder, name)
            key = os.path.relpath(full, root).replace(os.sep, "/")
            found.append((key, os.path.getsize(full), os.path.getmtime(full)))
    found.sort(key=lambda entry: entry[0].encode("utf-8"))
    return found


def page(root, prefix, delimiter, after, size):
    """One page: (contents [(key, size, mtime)], prefixes [text], truncated, last) for the keys
    starting with prefix that come after `after`, sub-folders folded at the delimiter."""
    contents, prefixes = [], []
    last = ""
    for key, length, mtime in objects(root):
        if not key.startswith(prefix):
            continue
        folded = key
        if delimiter:
            cut = key.find(delimiter, len(prefix))
            if cut >= 0:
                folded = key[: cut + len(delimiter)]
        if after and folded.encode("utf-8") <= after.encode("utf-8"):
            continue
        if folded in prefixes:
            continue
        if len(contents) + len(prefixes) == size:
            return contents, prefixes, True, last
        if folded != key:
            prefixes.append(folded)
        else:
            contents.append((key, length, mtime))
        last = folded
    return contents, prefixes, False, last


def iso(mtime):
    stamp = datetime.datetime.fromtimestamp(mtime, datetime.timezone.utc)
    return stamp.strftime("%Y-%m-%dT%H:%M:%S.000Z")


def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
