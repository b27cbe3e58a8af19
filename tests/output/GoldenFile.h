#pragma once
// Expected generator output kept as files in tests/output/golden, compared byte for byte (the
// files hold the CR LF line ends of the generated text).

#include "platform/base/CString.h"

#include <gtest/gtest.h>

// Passes when text, as UTF-8, equals the golden file name. On a mismatch the actual text is
// written beside the test binary as name.actual, so it can be inspected and, once checked by
// hand, copied over the golden file.
::testing::AssertionResult MatchesGoldenFile(const CString& text, const char* name);
