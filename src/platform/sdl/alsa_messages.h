#pragma once

namespace platform {

/// Keeps the ALSA library (which SDL's sound may use) from printing its own diagnostics on
/// stderr, such as the eight lines it prints when there is no sound card; the sound engine still
/// reports, in one line, when no device opens. Does nothing where ALSA is not installed.
void silenceAlsaMessages();

}  // namespace platform
