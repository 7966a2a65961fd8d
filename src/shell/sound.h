#pragma once

// Every sound of the game goes through here, gated on the sound switch. Without an audio engine
// the rules still run (MUSIC still flips) but nothing is heard.

namespace sound {

inline constexpr const char* kMusic = "BGM.mp3";
inline constexpr const char* kClick = "Click.mp3";
inline constexpr const char* kHit = "Tap_Sound.mp3";
inline constexpr const char* kMiss = "Wrong_tap.wav";

/// Plays an effect (no loop, pitch 1, pan 0, gain 1) when MUSIC is 1; otherwise nothing.
void playEffect(const char* file);

/// Launch: starts the looping background music when MUSIC is 1. The only place music starts.
void startMusic();

/// Re-applies the switch when the home screen is built: resume effects and music when MUSIC is 1,
/// pause them otherwise.
void applySwitch();

/// The sound switch: flips MUSIC and pauses or resumes music and effects.
void toggleSwitch();

/// Lifecycle: music and effects pause in the background and resume on return, when MUSIC is 1.
void enterBackground();
void enterForeground();

}  // namespace sound
