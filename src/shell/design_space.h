#pragma once

// The portrait design space every screen is laid out in: positions and sizes are given in units of
// a 768 x 1024 screen, and the view's fixed-height design resolution maps it onto the frame.

inline constexpr float kDesignWidth = 768;
inline constexpr float kDesignHeight = 1024;
