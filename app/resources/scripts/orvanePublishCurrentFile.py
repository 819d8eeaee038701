# Publishes the current item's file (or every file of its image sequence) through the desktop
# connector. Runs after orvanePublishBase.py.


class OrvanePublishCurrentFile(OrvanePublishBase):
    def files(self):
        private = globals().get("korvalaPrivate")
        listing = getattr(private, "GetCurrentMovieFiles", None)
        if listing is not None:
            return list(listing())
        current = getattr(private, "GetCurrentMoviePath", None)
        return [current()] if current is not None else []


OrvanePublishCurrentFile(globals().get("korvalaScriptArguments", {})).run()
