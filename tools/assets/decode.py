"""Decoded audio for the checks: WAV through the wave module, MP3 through libmpg123 (the decoder
the game's audio library uses), which drops the encoder's leading delay and trailing padding
exactly as the game hears it."""

import array
import ctypes
import ctypes.util
import math
import wave

MPG123_OK, MPG123_NEW_FORMAT, MPG123_DONE = 0, -11, -12
MPG123_ENC_SIGNED_16 = 0xD0


class Audio:
    """Interleaved 16-bit samples."""

    def __init__(self, rate, channels, samples):
        self.rate, self.channels, self.samples = rate, channels, samples

    @property
    def frames(self):
        return len(self.samples) // self.channels

    def peak_dbfs(self):
        peak = max((abs(s) for s in self.samples), default=0)
        return -math.inf if peak == 0 else 20 * math.log10(peak / 32768)

    def first_audible(self, threshold=0.003):
        """Index of the first frame whose level reaches threshold (of full scale), or None."""
        limit = threshold * 32768
        for i, s in enumerate(self.samples):
            if abs(s) >= limit:
                return i // self.channels
        return None

    def channel(self, c):
        return self.samples[c :: self.channels]


def read_wav(path):
    with wave.open(str(path)) as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: expected 16-bit PCM")
        data = array.array("h", w.readframes(w.getnframes()))
        return Audio(w.getframerate(), w.getnchannels(), data)


def _library():
    name = ctypes.util.find_library("mpg123") or "libmpg123.so.0"
    try:
        lib = ctypes.CDLL(name)
    except OSError as error:
        raise RuntimeError(f"libmpg123 is needed to check the MP3 files ({error})") from None
    lib.mpg123_new.restype = ctypes.c_void_p
    lib.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    for fn in ("mpg123_open", "mpg123_close", "mpg123_delete", "mpg123_read",
               "mpg123_getformat", "mpg123_format_none", "mpg123_format"):
        getattr(lib, fn).restype = ctypes.c_int
    lib.mpg123_delete.restype = None
    lib.mpg123_close.argtypes = [ctypes.c_void_p]
    lib.mpg123_delete.argtypes = [ctypes.c_void_p]
    lib.mpg123_open.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.mpg123_read.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                                ctypes.POINTER(ctypes.c_size_t)]
    lib.mpg123_getformat.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_long),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    lib.mpg123_format_none.argtypes = [ctypes.c_void_p]
    lib.mpg123_format.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_int, ctypes.c_int]
    lib.mpg123_init()
    return lib


def read_mp3(path, rate=44100, channels=(1, 2)):
    lib = _library()
    err = ctypes.c_int()
    handle = lib.mpg123_new(None, ctypes.byref(err))
    if not handle:
        raise RuntimeError(f"mpg123_new failed ({err.value})")
    try:
        lib.mpg123_format_none(handle)
        for c in channels:
            lib.mpg123_format(handle, rate, c, MPG123_ENC_SIGNED_16)
        if lib.mpg123_open(handle, str(path).encode()) != MPG123_OK:
            raise RuntimeError(f"{path}: mpg123 cannot open it")
        out = bytearray()
        buf = ctypes.create_string_buffer(1 << 16)
        done = ctypes.c_size_t()
        while True:
            result = lib.mpg123_read(handle, buf, len(buf), ctypes.byref(done))
            out += buf.raw[: done.value]
            if result == MPG123_DONE:
                break
            if result not in (MPG123_OK, MPG123_NEW_FORMAT):
                raise RuntimeError(f"{path}: mpg123 decoding failed ({result})")
        got_rate, got_channels, encoding = ctypes.c_long(), ctypes.c_int(), ctypes.c_int()
        lib.mpg123_getformat(handle, ctypes.byref(got_rate), ctypes.byref(got_channels),
                             ctypes.byref(encoding))
        lib.mpg123_close(handle)
        return Audio(got_rate.value, got_channels.value, array.array("h", bytes(out)))
    finally:
        lib.mpg123_delete(handle)
