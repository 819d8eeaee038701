# Converts a CMX 3600 edit list into an OpenTimelineIO file in the temporary folder and adds
# that file to the playlist under the edit list's name.
#
# The edit list's path and name arrive as data in the dict korvalaScriptArguments ("edlPath",
# "name"); they are never part of this text. A list that cannot be read adds nothing and says
# nothing.
import os
import random
import string
import tempfile

import opentimelineio as otio
import vadidozAvarlist

_arguments = globals().get("korvalaScriptArguments", {})
_edl_path = str(_arguments.get("edlPath", ""))
_name = str(_arguments.get("name", ""))


def _read_edl(path):
    with open(path, "r", encoding="utf-8", errors="replace") as edl:
        text = edl.read()
    try:
        return otio.adapters.read_from_string(text, "cmx_3600", rate=24)
    except Exception:
        return otio.adapters.read_from_string(
            text, "cmx_3600", rate=24, ignore_timecode_mismatch=True)


def _temporary_otio_path():
    letters = string.ascii_lowercase + string.digits
    name = "".join(random.choice(letters) for _ in range(8)) + ".otio"
    return os.path.join(tempfile.gettempdir(), name)


try:
    _timeline = _read_edl(_edl_path)
except Exception:
    _timeline = None

if _timeline is not None:
    _otio_path = _temporary_otio_path()
    otio.adapters.write_to_file(_timeline, _otio_path)
    vadidozAvarlist.addFile(_otio_path, _name)
