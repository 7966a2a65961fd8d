"""SVG templates to reproducible PNG files (rsvg-convert, then ImageMagick to strip metadata)."""

import pathlib
import string
import subprocess
import tempfile

TEMPLATES = pathlib.Path(__file__).resolve().parent / "templates"

# PNG chunks that would make two runs differ, or carry nothing the game needs.
_STRIP = ["-strip", "-define", "png:exclude-chunks=date,time,tIME,tEXt,zTXt,iTXt",
          "-quality", "95"]


def template(name, **values):
    """Fill templates/<name> ($name placeholders); numbers are written with at most 2 decimals."""
    text = (TEMPLATES / name).read_text()
    return string.Template(text).substitute({k: fmt(v) for k, v in values.items()})


def fmt(value):
    if isinstance(value, float):
        return f"{value:.2f}".rstrip("0").rstrip(".")
    return str(value)


def run(args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def svg_to_png(svg, out, size, opaque=False):
    """Render svg text to out at exactly size (w, h); opaque pictures lose their alpha channel."""
    w, h = size
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "in.svg"
        raw = pathlib.Path(tmp) / "raw.png"
        src.write_text(svg)
        run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", str(raw), str(src)])
        finish(raw, out, opaque)


def finish(src, out, opaque=False):
    """Copy a PNG to out without metadata, as 8-bit RGBA (or RGB when opaque)."""
    kind = "PNG24:" if opaque else "PNG32:"
    extra = ["-background", "black", "-alpha", "remove"] if opaque else []
    run(["convert", str(src), *extra, *_STRIP, kind + str(out)])


def ink_box(path, threshold="2%"):
    """(left, top, width, height) of what a PNG draws: pixels whose alpha passes threshold."""
    box = run(["convert", str(path), "-alpha", "extract", "-threshold", threshold, "-format", "%@",
               "info:"])
    size, left, top = box.replace("+", " ").split()
    width, height = (int(v) for v in size.split("x"))
    return int(left), int(top), width, height


def ink_box_of_svg(svg, size):
    """ink_box of svg text rendered at size."""
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "ink.png"
        svg_to_png(svg, out, size)
        return ink_box(out)


def png_size(path):
    """(w, h) read from a PNG header."""
    data = pathlib.Path(path).read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
