# The common part of the connector publish scripts. The program puts this text in front of
# orvanePublishCurrentFile.py or orvanePublishCurrentFrame.py; the server address, API key and
# user reach it as data in korvalaScriptArguments ("orvaneUrl", "apiKey", "apiUser"), never in
# the text, so no value can change the code and the key stays out of the script log.
#
# The publish asks the tracking service's desktop connector, through the service's event hub,
# whether it runs (three waits of one second for its answer) and then to open its publish tool
# with the files to publish.
import time

_PUBLISH_ANSWER_WAITS = 3


def publish_message(title, text):
    """A message box of the program, or the console when the program offers none."""
    show = getattr(globals().get("korvalaPrivate"), "ShowMessageBox", None)
    if show is not None:
        show(title, text)
    else:
        print(title + ": " + text)


class OrvanePublishBase(object):
    """Publishes files through the desktop connector with the credentials of the program."""

    def __init__(self, arguments):
        self.server_url = str(arguments.get("orvaneUrl", ""))
        self.api_key = str(arguments.get("apiKey", ""))
        self.api_user = str(arguments.get("apiUser", ""))
        self.session = None

    def connect(self):
        try:
            import orvane_api
            self.session = orvane_api.Session(
                server_url=self.server_url,
                api_key=self.api_key,
                api_user=self.api_user,
                auto_connect_event_hub=True,
            )
        except Exception as error:
            publish_message(
                "Error connecting to orvane",
                "An error occured connecting to orvane, please check your orvane credentials.\n"
                + type(error).__name__ + ": " + str(error),
            )
            self.session = None
        return self.session is not None

    def connector_running(self):
        """True when the desktop connector answers the discovery event within three seconds."""
        import orvane_api.event.base as event_base

        answers = []
        self.session.event_hub.publish(
            event_base.Event(topic="orvane.connect.discover", data={}),
            on_reply=lambda event: answers.append(event),
        )
        for _ in range(_PUBLISH_ANSWER_WAITS):
            self.session.event_hub.wait(1)
            if answers:
                return True
        return False

    def files(self):
        """The files to publish; the subclass decides."""
        return []

    def run(self):
        paths = [path for path in self.files() if path]
        if not paths:
            publish_message("Publish", "Nothing found to publish")
            return False
        if not self.connect():
            return False
        if not self.connector_running():
            publish_message(
                "orvane connect",
                "orvane connect does not appear to be running. Please start it and try again.",
            )
            return False
        import orvane_api.event.base as event_base

        self.session.event_hub.publish(
            event_base.Event(
                topic="orvane.connect.publish-components",
                data={"components_config": [{"path": path} for path in paths]},
            )
        )
        # Leave the hub time to deliver the request before the interpreter moves on.
        time.sleep(0.5)
        return True
