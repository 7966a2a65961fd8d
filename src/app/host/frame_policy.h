#pragma once

// The shape of the game's frame on a host's surface (a window, a canvas, a phone's screen), the
// same for every host. The game is laid out for portrait screens from 3:4 down to very tall
// phones: within that range the frame is the whole surface; a wider surface (a desktop window, a
// tablet turned sideways) or an even taller one shows the frame whole, centred, with bands that
// continue the background's colours. The frame keeps its launch shape for the whole run, so a
// screen built before a resize is still shown whole and undistorted.

#include "engine/geometry.h"

namespace app {

/// Width / height of the widest frame: the design's own 3:4.
inline constexpr float kWidestFrame = 0.75f;
/// Width / height of the tallest frame (a 9:21 phone is 0.43): below it the popup's buttons,
/// which keep their size while their positions follow the width, would touch.
inline constexpr float kTallestFrame = 0.42f;
/// The design's height in units; the frame's height maps onto it.
inline constexpr float kDesignHeight = 1024;
/// A touch target should be at least this many CSS pixels across.
inline constexpr float kMinTargetCssPx = 44;

/// A rectangle in surface pixels, origin top-left.
struct SurfaceRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// The frame on a surface at launch: the whole surface when its shape is a portrait one the game
/// is laid out for, else the largest frame of the nearest such shape, centred; whole pixels.
SurfaceRect launchFrame(engine::Size surface);

/// Where a frame of `frame` pixels goes when the surface becomes `surface`: its shape kept, as
/// large as fits, centred.
SurfaceRect placeFrame(engine::Size frame, engine::Size surface);

/// Pixels per design unit the pictures need on a frame of `frame` pixels: the frame's pixels per
/// unit, times the horizontal squeeze of a portrait narrower than 3:4, which shrinks the pictures
/// that keep their own shape (buttons, lettering, tiles).
float texelsPerUnit(engine::Size frame);

/// The smallest touch target on a frame `frameCssHeight` CSS pixels high, in CSS pixels: the
/// level-complete popup's next button, which keeps its 84 units whatever the screen's width.
float smallestTargetCss(float frameCssHeight);

/// True when a touch screen of `viewport` CSS pixels is held sideways so that the game's frame
/// would leave touch targets under kMinTargetCssPx: the host asks for the phone to be turned
/// upright and pauses the game meanwhile.
bool wantsUpright(engine::Size viewport, bool touchScreen);

}  // namespace app
