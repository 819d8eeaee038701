# Adds one Orvane asset version to the playlist, asked for by a tracking-service web page. The
# program puts the base script (OrvaneBase) in front of this text. The values arrive as data in
# korvalaScriptArguments ("orvaneUrl", "apiKey", "apiUser", "assetVersionId", "componentNames",
# "useOriginal"); none of them is part of this text, so no page text becomes code and the API key
# is in no script and no log.
_orvaneAddArguments = globals().get("korvalaScriptArguments", {})
OrvaneBase(str(_orvaneAddArguments.get("orvaneUrl", "")),
           str(_orvaneAddArguments.get("apiKey", "")),
           str(_orvaneAddArguments.get("apiUser", "")),
           str(_orvaneAddArguments.get("assetVersionId", "")),
           str(_orvaneAddArguments.get("componentNames", "")),
           bool(_orvaneAddArguments.get("useOriginal", False))).run()
