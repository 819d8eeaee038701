#!/usr/bin/env python3
"""Writes the player's default colour configuration: "config.ocio" and its 1D LUT files.

    MakeOcioConfig.py OUTPUT_FOLDER

The folder receives "config.ocio" and the folder "luts" with one ".spi1d" table per encoded
colour space. Each table maps the encoded value to scene-linear light (the configuration's
reference), computed here from the published curve of the encoding.
"""

import math
import os
import sys

LUT_LENGTH = 4096


def srgb_to_linear(v):
    a = abs(v)
    out = a / 12.92 if a <= 0.04045 else ((a + 0.055) / 1.055) ** 2.4
    return math.copysign(out, v)


def rec709_to_linear(v):
    if v < 0.081:
        return v / 4.5
    return ((v + 0.099) / 1.099) ** (1.0 / 0.45)


def printing_density_to_linear(white, gamma, black_code):
    """The log encodings written as 10-bit code values over a density per code."""
    black = 10.0 ** ((black_code - white) / gamma)

    def curve(v):
        return (10.0 ** ((1023.0 * v - white) / gamma) - black) / (1.0 - black)

    return curve


cineon_to_linear = printing_density_to_linear(685.0, 300.0, 95.0)
panalog_to_linear = printing_density_to_linear(681.0, 444.0, 64.0)
redlog_to_linear = printing_density_to_linear(1023.0, 511.0, 0.0)


def viperlog_to_linear(v):
    return 10.0 ** ((1023.0 * v - 1023.0) / 500.0)


def alexalogc_to_linear(v):
    # Exposure index 800.
    cut, a, b, c, d, e, f = 0.010591, 5.555556, 0.052272, 0.247190, 0.385537, 5.367655, 0.092809
    if v > e * cut + f:
        return (10.0 ** ((v - d) / c) - b) / a
    return (v - f) / e


def ploglin_to_linear(v):
    # Mid grey 0.18 at code 445, 0.002 density per code, negative gamma 0.6.
    return 10.0 ** ((1023.0 * v - 445.0) * 0.002 / 0.6) * 0.18


def slog_to_linear(v):
    return 10.0 ** ((v - 0.616596 - 0.03) / 0.432699) - 0.037584


# name, LUT file, domain, curve
LUTS = [
    ("sRGB", "srgb.spi1d", (-0.125, 1.125), srgb_to_linear),
    ("sRGBf", "srgbf.spi1d", (-0.125, 4.875), srgb_to_linear),
    ("rec709", "rec709.spi1d", (0.0, 1.0), rec709_to_linear),
    ("Cineon", "cineon.spi1d", (0.0, 1.0), cineon_to_linear),
    ("Panalog", "panalog.spi1d", (0.0, 1.0), panalog_to_linear),
    ("REDLog", "redlog.spi1d", (0.0, 1.0), redlog_to_linear),
    ("ViperLog", "viperlog.spi1d", (0.0, 1.0), viperlog_to_linear),
    ("AlexaV3LogC", "alexalogc.spi1d", (0.0, 1.0), alexalogc_to_linear),
    ("PLogLin", "ploglin.spi1d", (0.0, 1.0), ploglin_to_linear),
    ("SLog", "slog.spi1d", (0.0, 1.0), slog_to_linear),
]


def write_lut(path, domain, curve):
    lo, hi = domain
    lines = ["Version 1", "From %s %s" % (repr(lo), repr(hi)), "Length %d" % LUT_LENGTH,
             "Components 1", "{"]
    for i in range(LUT_LENGTH):
        v = lo + (hi - lo) * i / (LUT_LENGTH - 1)
        lines.append("    %.9g" % curve(v))
    lines.append("}")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def colour_space(name, allocation, allocation_vars, to_reference=None, is_data=False):
    out = [
        "  - !<ColorSpace>",
        "    name: %s" % name,
        "    family: \"\"",
        "    equalitygroup: \"\"",
        "    bitdepth: 32f",
        "    isdata: %s" % ("true" if is_data else "false"),
    ]
    if allocation:
        out.append("    allocation: %s" % allocation)
        out.append("    allocationvars: [%s]" % ", ".join(repr(v) for v in allocation_vars))
    if to_reference:
        out.append("    to_reference: %s" % to_reference)
    return out


def file_transform(lut):
    return "!<FileTransform> {src: %s, interpolation: linear}" % lut


def exponent_transform(value):
    return "!<ExponentTransform> {value: [%s, %s, %s, 1]}" % (value, value, value)


def config_text():
    luts = {name: lut for name, lut, _, _ in LUTS}
    lines = [
        "ocio_profile_version: 1",
        "",
        "search_path: luts",
        "strictparsing: true",
        "luma: [0.2126, 0.7152, 0.0722]",
        "",
        "roles:",
        "  color_picking: sRGB",
        "  color_timing: Cineon",
        "  compositing_log: Cineon",
        "  data: raw",
        "  default: raw",
        "  matte_paint: sRGB",
        "  reference: linear",
        "  scene_linear: linear",
        "  texture_paint: sRGB",
        "",
        "displays:",
        "  default:",
        "    - !<View> {name: None, colorspace: raw}",
        "    - !<View> {name: sRGB, colorspace: sRGB}",
        "    - !<View> {name: rec709, colorspace: rec709}",
        "",
        "active_displays: [default]",
        "active_views: [sRGB, rec709]",
        "",
        "colorspaces:",
    ]
    uniform = ("uniform", (-0.125, 1.125))
    spaces = [
        ("linear", ("lg2", (-15, 6)), None),
        ("sRGB", uniform, file_transform(luts["sRGB"])),
        ("sRGBf", ("uniform", (-0.125, 4.875)), file_transform(luts["sRGBf"])),
        ("rec709", uniform, file_transform(luts["rec709"])),
        ("Cineon", uniform, file_transform(luts["Cineon"])),
        ("Gamma1.8", ("uniform", (0, 1)), exponent_transform("1.8")),
        ("Gamma2.2", ("uniform", (0, 1)), exponent_transform("2.2")),
        ("Panalog", uniform, file_transform(luts["Panalog"])),
        ("REDLog", uniform, file_transform(luts["REDLog"])),
        ("ViperLog", uniform, file_transform(luts["ViperLog"])),
        ("AlexaV3LogC", uniform, file_transform(luts["AlexaV3LogC"])),
        ("PLogLin", uniform, file_transform(luts["PLogLin"])),
        ("SLog", uniform, file_transform(luts["SLog"])),
    ]
    for name, (allocation, variables), transform in spaces:
        lines += colour_space(name, allocation, variables, transform)
        lines.append("")
    lines += colour_space("raw", None, None, None, is_data=True)
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: MakeOcioConfig.py OUTPUT_FOLDER")
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "luts"), exist_ok=True)
    for _, lut, domain, curve in LUTS:
        write_lut(os.path.join(out, "luts", lut), domain, curve)
    with open(os.path.join(out, "config.ocio"), "w", encoding="ascii", newline="\n") as f:
        f.write(config_text())


if __name__ == "__main__":
    main()
