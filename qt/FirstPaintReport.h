#pragma once

/// For the benchmark only: when the environment variable
/// ZELKAT_REPORT_FIRST_PAINT is set, prints "first paint NANOSECONDS" on
/// stderr once the first window has been painted, NANOSECONDS being the
/// steady clock (CLOCK_MONOTONIC on Linux), which the benchmark compares with
/// the moment it started the program. Otherwise does nothing. Call once the
/// application object exists.
void ReportFirstPaintWhenAsked();
