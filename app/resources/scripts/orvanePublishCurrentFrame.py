# Publishes the frame the program saved last through the desktop connector. Runs after
# orvanePublishBase.py; the program saves the current frame before it starts this script.


class OrvanePublishCurrentFrame(OrvanePublishBase):
    def files(self):
        arguments = globals().get("korvalaScriptArguments", {})
        frame = arguments.get("savedFrame", "")
        if frame:
            return [str(frame)]
        last = getattr(globals().get("korvalaPrivate"), "GetLastSavedFramePath", None)
        return [last()] if last is not None else []


OrvanePublishCurrentFrame(globals().get("korvalaScriptArguments", {})).run()
