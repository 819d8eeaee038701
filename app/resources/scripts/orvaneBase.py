# The base class of the built-in Orvane scripts. The program puts this text in front of each of
# them, so every one finds OrvaneBase defined; a script ends by making an instance of its own
# subclass with the server address, API key, user, the asset version id or ids, the component
# names and whether the original file is wanted, and calling run().
#
# One Orvane API session is opened per interpreter and kept in the main namespace, so that the
# scripts of one run share it; a failed connection is reported on the console and adds nothing.
# Adding always ends with korvalaPrivate.AddMovieComplete(), which stops the pages' progress
# display, whatever happened before.
import json
import traceback

_ORVANE_PLAYABLE_COMPONENT = "@TobrikPlayableComponent@"
_ORVANE_ORIGINAL_COMPONENT = "original"


def orvane_session(server_url, api_key, api_user):
    """The interpreter's session for this server and user, opened at the first call."""
    sessions = globals().setdefault("_orvaneSessions", {})
    key = (server_url, api_user)
    if key in sessions:
        return sessions[key]
    korvalaPrivate.ShowBusyMessageBox("Setting up orvane")
    try:
        import orvane_api
        session = orvane_api.Session(server_url=server_url, api_key=api_key, api_user=api_user)
    except Exception as error:
        print("Error connecting to orvane")
        print("An error occured connecting to orvane, please check your orvane credentials.")
        print("    " + type(error).__name__ + ": " + str(error))
        return None
    finally:
        korvalaPrivate.HideBusyMessageBox()
    sessions[key] = session
    return session


def orvane_quote(text):
    """The text as a double-quoted literal of the service's query language."""
    return '"' + str(text).replace("\\", "\\\\").replace('"', '\\"') + '"'


class OrvaneBase(object):
    def __init__(self, server_url, api_key, api_user, version_ids, component_names,
                 use_original):
        if isinstance(version_ids, str):
            version_ids = [version_ids]
        self.server_url = server_url
        self.api_key = api_key
        self.api_user = api_user
        self.version_ids = [str(v) for v in version_ids if str(v)]
        self.component_names = [n.strip() for n in str(component_names).split(",") if n.strip()]
        self.use_original = bool(use_original)
        self.review_id = ""
        self.list_id = ""
        self.session = None

    def run(self):
        """Adds every version it was given; the first one added becomes the current item."""
        try:
            self.session = orvane_session(self.server_url, self.api_key, self.api_user)
            if self.session is None or not self.version_ids:
                return
            make_active = True
            missing = []
            for version in self.versions():
                component = self.pick_component(version)
                if component is None:
                    missing.append(str(version.get("name", version.get("id", ""))))
                    continue
                path = self.component_path(component)
                if not path:
                    missing.append(str(component.get("name", "")))
                    continue
                korvalaPrivate.AddMovieForOrvane(
                    path, str(version.get("name", "")), str(version.get("id", "")),
                    self.review_id, self.list_id, str(component.get("file_type", "")),
                    make_active)
                make_active = False
                print("Added " + path)
            if missing:
                korvalaPrivate.ShowNoComponentsFoundMessage(", ".join(missing))
        except Exception:
            traceback.print_exc()
        finally:
            korvalaPrivate.AddMovieComplete()

    def versions(self):
        """The asset versions asked for, in one query."""
        condition = " or ".join("id is " + orvane_quote(v) for v in self.version_ids)
        return self.session.query("select id, name, components from AssetVersion where " +
                                  condition).all()

    def wanted_names(self, version):
        """The component names to look for, the version's playable type put in."""
        playable = str(version.get("playable_component", "") or "")
        names = []
        for name in self.component_names:
            if _ORVANE_PLAYABLE_COMPONENT in name:
                if not playable:
                    continue
                name = name.replace(_ORVANE_PLAYABLE_COMPONENT, playable)
            names.append(name)
        return names

    def pick_component(self, version):
        """The original file when it is wanted and present, else the first named component."""
        by_name = {}
        for component in version.get("components", []) or []:
            by_name.setdefault(str(component.get("name", "")), component)
        if self.use_original and _ORVANE_ORIGINAL_COMPONENT in by_name:
            return by_name[_ORVANE_ORIGINAL_COMPONENT]
        for name in self.wanted_names(version):
            if name in by_name:
                return by_name[name]
        return None

    def component_path(self, component):
        """Where the service's location keeps the component on this machine; empty if nowhere."""
        try:
            location = self.session.pick_location(component)
            return location.get_filesystem_path(component) if location else ""
        except Exception as error:
            print("No path for the component " + str(component.get("name", "")) + ": " +
                  str(error))
            return ""

    @staticmethod
    def frame_rate(component):
        """The component's frame rate from its metadata, 0 when it holds none."""
        metadata = component.get("metadata", {}) or {}
        value = metadata.get("frameRate")
        if value is None and metadata.get("ovn_meta"):
            try:
                value = json.loads(metadata["ovn_meta"]).get("frameRate")
            except (TypeError, ValueError, AttributeError):
                value = None
        try:
            return float(value)
        except (TypeError, ValueError):
            return 0.0

