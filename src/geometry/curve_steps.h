// How finely a curve is cut into chords. A chord of a circle of radius r spanning the angle a
// strays r (1 - cos(a / 2)) from the arc; the allowed deviation is a small fraction of the
// radius and of the model's size, whichever is smaller, so that a circle is round up close and
// a huge arc still follows its line in a small model.
//
// Contract: pure functions; any input (zero, negative, NaN, infinite) gives a usable answer,
// and no curve is ever cut into more than MAX_SEGMENTS_PER_TURN chords a turn, whatever the
// tolerance asked for.
#pragma once

// The fraction of the radius (and of the model's size) a chord may stray from its curve.
constexpr double CURVE_DEVIATION = 0.001;
constexpr int MAX_SEGMENTS_PER_TURN = 1024;

// The deviation allowed for a curve of `radius` in a model of `modelSize` (the diagonal of its
// extent; zero, negative or not finite when unknown).
double curveTolerance(double radius, double modelSize);

// Chords for an arc of `radius` sweeping `sweep` radians (either sign), each straying at most
// maxDeviation from the arc: at least 1; 0 when the radius or sweep is not a finite number.
int arcSegments(double radius, double sweep, double maxDeviation);
