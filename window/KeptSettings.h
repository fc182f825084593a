#pragma once

#include <string>
#include <vector>

#include "contents/ContentsSettings.h"

class SettingsStore;

/// The choices of the settings window, kept between runs: what is left out,
/// the order, the page's character set and form. The main window's own
/// three settings are not kept.

/// Reads the kept choices into `settings`, over its defaults. A choice that
/// cannot be read, or reads as no choice there is, keeps its default, and
/// the returned messages (Japanese, one per fault, naming each choice as the
/// settings window does) say so; none when all is well. Of a store that is
/// damaged, every choice that could be read still holds.
std::vector<std::string> LoadKeptSettings(SettingsStore& store, ContentsSettings& settings);

/// Keeps the choices of `settings`. An empty text when they were kept, else
/// a message (Japanese) that says they were not, and why.
std::string KeepSettings(SettingsStore& store, const ContentsSettings& settings);

/// Copies the choices of the settings window from `from` into `to`, leaving
/// its other settings as they are.
void CopyWindowChoices(const ContentsSettings& from, ContentsSettings& to);
