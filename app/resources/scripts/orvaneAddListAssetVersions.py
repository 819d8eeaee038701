# Adds a list of Orvane asset versions to the playlist, asked for by a tracking-service web page;
# the first one added becomes the current item. The program puts the base script (OrvaneBase) in
# front of this text. The values arrive as data in korvalaScriptArguments ("orvaneUrl",
# "apiKey", "apiUser", "assetVersionIds" as a list of str, "componentNames", "useOriginal");
# none of them is part of this text.
_orvaneAddListArguments = globals().get("korvalaScriptArguments", {})
OrvaneBase(str(_orvaneAddListArguments.get("orvaneUrl", "")),
           str(_orvaneAddListArguments.get("apiKey", "")),
           str(_orvaneAddListArguments.get("apiUser", "")),
           [str(v) for v in _orvaneAddListArguments.get("assetVersionIds", [])],
           str(_orvaneAddListArguments.get("componentNames", "")),
           bool(_orvaneAddListArguments.get("useOriginal", False))).run()
