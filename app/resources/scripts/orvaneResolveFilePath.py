# Adds one component of an Orvane asset version that lives on a file system the service knows:
# asks the service where the component is on this machine and adds that file to the playlist.
#
# The values arrive as data in the dict korvalaScriptArguments ("orvaneUrl", "apiKey", "apiUser",
# "componentId", "assetVersionId", "reviewId", "listId", "resourceId", "shortName",
# "makeActive"); none of them is ever part of this text, so the API key is in no script and no
# log. The interpreter keeps one session per server and user in the main namespace, shared with
# the other Orvane scripts. A session that cannot be opened is said in a message box. When no
# path on this machine can be had (no session, or a location that gives none) the version is
# still added, with an empty path: the playlist shows it as missing and Locate can find it.
# Whatever happens, korvalaPrivate.AddMovieComplete() ends the run so that the caller's
# progress display stops.
import traceback

_arguments = globals().get("korvalaScriptArguments", {})


def _orvane_resolve_session():
    sessions = globals().setdefault("_orvaneSessions", {})
    key = (str(_arguments.get("orvaneUrl", "")), str(_arguments.get("apiUser", "")))
    if key in sessions:
        return sessions[key]
    korvalaPrivate.ShowBusyMessageBox("Setting up orvane")
    failure = None
    try:
        import orvane_api
        session = orvane_api.Session(server_url=key[0], api_key=str(_arguments.get("apiKey", "")),
                                     api_user=key[1])
    except Exception as error:
        failure = error
    finally:
        korvalaPrivate.HideBusyMessageBox()
    if failure is not None:
        title = "Error connecting to orvane"
        text = "An error occured connecting to orvane, please check your orvane credentials."
        print(title)
        print(text)
        print("    " + type(failure).__name__ + ": " + str(failure))
        korvalaPrivate.ShowMessageBox(title, text)
        return None
    sessions[key] = session
    return session


def _orvane_resolve_path(session):
    """The component's path on this machine, from the location named by resourceId or else the
    one the service picks (empty when it gives none); None when the version has no such
    component."""
    version_id = str(_arguments.get("assetVersionId", ""))
    component_id = str(_arguments.get("componentId", ""))
    version = session.get("AssetVersion", version_id)
    component = None
    for candidate in (version.get("components", []) if version else []) or []:
        if str(candidate.get("id", "")) == component_id:
            component = candidate
            break
    if component is None:
        print("The asset version " + version_id + " has no component " + component_id)
        return None
    resource_id = str(_arguments.get("resourceId", ""))
    location = session.get("Location", resource_id) if resource_id else None
    if location is None:
        location = session.pick_location(component)
    return (location.get_filesystem_path(component) if location else "") or ""


def _orvane_resolve_and_add():
    try:
        session = _orvane_resolve_session()
        path = _orvane_resolve_path(session) if session is not None else ""
        if path is None:
            return
        korvalaPrivate.AddMovieForOrvane(
            path, str(_arguments.get("shortName", "")), str(_arguments.get("assetVersionId", "")),
            str(_arguments.get("reviewId", "")), str(_arguments.get("listId", "")), "",
            bool(_arguments.get("makeActive", False)))
        print("Added " + path if path else
              "Added " + str(_arguments.get("shortName", "")) + " without a file on this machine")
    except Exception:
        traceback.print_exc()
    finally:
        korvalaPrivate.AddMovieComplete()


_orvane_resolve_and_add()
