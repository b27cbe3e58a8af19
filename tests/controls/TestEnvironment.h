#pragma once
// The private surroundings every controls test runs in: its own home, configuration, cache and
// runtime folders, Qt's offscreen platform, and a font configuration that adds the fixture
// fonts to the installed ones. Call before anything touches fonts or Qt.

#include <string>

void PrepareTestEnvironment();
// The folder made for this run; removed when the process ends.
const std::string& TestFolder();
